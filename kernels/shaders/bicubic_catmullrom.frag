// Bicubic interpolation over the 4 x 4 texels around the fragment with the Catmull-Rom
// kernel. Positions are measured from texel centres, as the fixed-function filters
// measure them, so all views line up.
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

// The Mitchell-Netravali cubic with B = 0 and C = 0.5: the Catmull-Rom spline.
float CatMullRom(float x)
{
    const float B = 0.0;
    const float C = 0.5;
    float f = abs(x);
    if (f < 1.0)
        return ((12.0 - 9.0 * B - 6.0 * C) * f * f * f + (-18.0 + 12.0 * B + 6.0 * C) * f * f
                + (6.0 - 2.0 * B)) * (1.0 / 6.0);
    if (f < 2.0)
        return ((-B - 6.0 * C) * f * f * f + (6.0 * B + 30.0 * C) * f * f
                + (-12.0 * B - 48.0 * C) * f + (8.0 * B + 24.0 * C)) * (1.0 / 6.0);
    return 0.0;
}

vec4 BiCubic(sampler2D image, vec2 st)
{
    float u = st.s * fWidth - 0.5;
    float v = st.t * fHeight - 0.5;
    // floor, not int(): u and v are negative within half a texel of the left and lower edges.
    float nX = floor(u);
    float nY = floor(v);
    float a = u - nX;
    float b = v - nY;

    // The eight distinct weights, each computed once:
    // wx[m + 1] = k(m - a) and wy[n + 1] = k(-(n - b)) for m, n = -1 to 2.
    float wx[4];
    float wy[4];
    for (int i = 0; i < 4; ++i)
    {
        wx[i] = CatMullRom(float(i - 1) - a);
        wy[i] = CatMullRom(-(float(i - 1) - b));
    }

    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int m = -1; m <= 2; ++m)
    {
        for (int n = -1; n <= 2; ++n)
        {
            vec4 texel = Texel(image, nX + float(m), nY + float(n));
            sum = sum + texel * wy[n + 1] * wx[m + 1];
            total = total + wy[n + 1] * wx[m + 1];
        }
    }
    return sum / total;
}

void main()
{
    gl_FragColor = Output(BiCubic(ImageTexture, gl_TexCoord[0].st));
}
