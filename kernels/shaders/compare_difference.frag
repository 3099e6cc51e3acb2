// The difference of the comparison's two views. Rounds each channel's difference to whole 8-bit
// levels before the gain, so the result is the integer arithmetic of CompareImages to the level.
// gl_FragCoord is the main view's pixel, since the main view starts at the frame's lower-left
// corner.
uniform sampler2D ViewA;
uniform sampler2D ViewB;
uniform float fWidth;
uniform float fHeight;
uniform float fGain;
uniform float fSigned;

void main()
{
    vec2 st = gl_FragCoord.xy / vec2(fWidth, fHeight);
    vec3 a = texture2D(ViewA, st).rgb;
    vec3 b = texture2D(ViewB, st).rgb;
    vec3 d = floor((a - b) * 255.0 + 0.5);
    vec3 magnitude = min(abs(d) * fGain, 255.0);
    vec3 signedLevel = clamp(128.0 + d * fGain, 0.0, 255.0);
    gl_FragColor = vec4(mix(magnitude, signedLevel, fSigned) / 255.0, 1.0);
}
