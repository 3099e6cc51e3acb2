// The CPU's passes' result, drawn into the view pixel for pixel.
uniform sampler2D Result;
uniform vec2 uViewOrigin;
uniform vec2 uViewSize;

void main()
{
    vec2 pixel = floor(gl_FragCoord.xy - uViewOrigin);
#if __VERSION__ >= 130
    gl_FragColor = Output(texelFetch(Result, ivec2(pixel), 0));
#else
    gl_FragColor = Output(texture2D(Result, (pixel + 0.5) / uViewSize, -16.0));
#endif
}
