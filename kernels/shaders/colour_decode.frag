// The picture decoded exactly, texel for texel, into the linear-light picture.
uniform sampler2D Picture;
uniform vec2 uSize;

void main()
{
    vec4 c = texture2D(Picture, gl_FragCoord.xy / uSize);
    gl_FragColor = vec4(LinearFromSrgbExact(c.rgb), c.a);
}
