// A fixed-function filter's result, encoded: the texture unit filters (the linear-light picture,
// or the sRGB texture decoding) as it does without a program, the program only encodes.
uniform sampler2D Picture;

void main()
{
    vec4 c = texture2D(Picture, gl_TexCoord[0].st);
    gl_FragColor = vec4(SrgbFromLinear(c.rgb), c.a);
}
