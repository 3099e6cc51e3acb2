// Bicubic interpolation over the 4 x 4 texels around the fragment with the B-spline
// kernel. Positions are measured from texel centres, as the fixed-function filters
// measure them, so all views line up.
uniform sampler2D ImageTexture;
uniform float fWidth;
uniform float fHeight;
// Linear light: the text is compiled with DECODE_SRGB defined, so that every texel is decoded
// here from the texture's own values, and fEncodeSrgb 1 encodes the result; 0 unless set.
uniform float fEncodeSrgb;

// The sRGB curve (IEC 61966-2-1) both ways, each piece carried on past 0 and 1, so that an
// over- or undershoot stays one. Decoding runs for every texel a method weighs: its power piece
// is a polynomial of degree 7 (Chebyshev-fitted, within 3e-6 of the curve), cheaper than pow()
// on a software rasteriser and far below a level off for any texel.
vec3 LinearFromSrgb(vec3 c)
{
    vec3 high = ((((((0.050656643 * c - 0.23517612) * c + 0.48196670) * c - 0.61670911) * c
                 + 0.78599292) * c + 0.49808115) * c + 0.034307856) * c + 0.00088071945;
    return mix(c / 12.92, high, step(vec3(0.04045), c));
}

vec3 SrgbFromLinear(vec3 c)
{
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(1.0 / 2.4)) - 0.055;
    return mix(c * 12.92, high, step(vec3(0.0031308), c));
}

// The result as the view stores it, never clamped here: a float target sees where it leaves
// 0 to 1.
vec4 Output(vec4 colour)
{
    return fEncodeSrgb > 0.5 ? vec4(SrgbFromLinear(colour.rgb), colour.a) : colour;
}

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

// The cubic B-spline; the arguments never exceed |x| = 2. Cubes are written as products, since
// pow() is an approximation on many drivers.
float BSpline(float x)
{
    float f = abs(x);
    if (f <= 1.0)
        return 2.0 / 3.0 + 0.5 * f * f * f - f * f;
    float r = 2.0 - f;
    return r * r * r * (1.0 / 6.0);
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
        wx[i] = BSpline(float(i - 1) - a);
        wy[i] = BSpline(-(float(i - 1) - b));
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
