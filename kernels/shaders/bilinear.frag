// Bilinear interpolation over the 2 x 2 texels around the fragment. Positions are measured
// from texel centres, as the fixed-function linear filter measures them, so both views line up.
uniform sampler2D ImageTexture;
uniform float fWidth;
uniform float fHeight;
// Linear light: the text is compiled with DECODE_SRGB defined, so that every texel is decoded
// here from the texture's own values (LinearFromSrgb), and fEncodeSrgb 1 encodes the result
// (Output): both come from the prelude that is put in front of this text when it is loaded.

// Texel (i, j) of the picture, fetched at its centre. With the magnification filter GL_NEAREST
// and clamp-to-edge wrapping this returns exactly that texel, or the nearest edge texel beyond
// the picture. The fetch positions jump from texel to texel between neighbouring fragments, so
// the derivatives would ask for the minification filter now and then; the bias keeps every fetch
// on the magnification filter.
vec4 Texel(sampler2D image, float i, float j)
{
    vec4 texel = texture2D(image, vec2((i + 0.5) / fWidth, (j + 0.5) / fHeight), -16.0);
#ifdef DECODE_SRGB
    texel.rgb = LinearFromSrgb(texel.rgb);
#endif
    return texel;
}

vec4 tex2DBiLinear(sampler2D image, vec2 st)
{
    float u = st.s * fWidth - 0.5;
    float v = st.t * fHeight - 0.5;
    // floor, not int(): u and v are negative within half a texel of the left and lower edges.
    float nX = floor(u);
    float nY = floor(v);
    float a = u - nX;
    float b = v - nY;

    vec4 p00 = Texel(image, nX, nY);
    vec4 p10 = Texel(image, nX + 1.0, nY);
    vec4 p01 = Texel(image, nX, nY + 1.0);
    vec4 p11 = Texel(image, nX + 1.0, nY + 1.0);

    vec4 q0 = p00 * (1.0 - a) + p10 * a;
    vec4 q1 = p01 * (1.0 - a) + p11 * a;
    return q0 * (1.0 - b) + q1 * b;
}

void main()
{
    gl_FragColor = Output(tex2DBiLinear(ImageTexture, gl_TexCoord[0].st));
}
