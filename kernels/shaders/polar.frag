// A polar kernel: every texel whose centre lies within the disc of radius r around the sample,
// weighed by k(d), d its distance from the sample, and the weights normalised to sum 1. The
// weights come from a table of the profile over q = (d / r)^2 from 0 to 1 (no square root per
// tap), each entry holding k and the step to the next, so that one fetch interpolates linearly.
// The sample's texel position of each view column and row comes from a table worked out on the
// CPU, as the separable passes take theirs. r and the side of the square that bounds the disc
// are uniforms: one text serves every polar kernel, any blur and any widening.
uniform sampler2D ImageTexture;
uniform sampler1D Profile;
uniform sampler2D Positions;
uniform float fWidth;
uniform float fHeight;
uniform float uViewOriginX;
uniform float uViewOriginY;
uniform float uPositionsWidth;
uniform float uProfileSize;
uniform float uInverseRadius2;
uniform int uSide;
uniform float uAntiring;

#if __VERSION__ >= 130
#define FETCH(sampler, x, y, width, height) texelFetch(sampler, ivec2(int(x), int(y)), 0)
#else
#define FETCH(sampler, x, y, width, height) \
    texture2D(sampler, vec2(((x) + 0.5) / (width), ((y) + 0.5) / (height)), -16.0)
#endif

// The picture's texel at texture coordinates st. Through the sampler, as the separable passes
// fetch theirs, not texelFetch: an sRGB texture whose decoding is skipped must hand over its
// stored values, and texelFetch decodes sRGB whatever the texture's decode setting says.
vec4 Sampled(vec2 st)
{
    vec4 texel = texture2D(ImageTexture, st, -16.0);
#ifdef DECODE_SRGB
    texel.rgb = LinearFromSrgb(texel.rgb);
#endif
    return texel;
}

// Texel (i, j) of the picture, the nearest edge texel beyond it; texelSize is one texel in
// texture coordinates.
vec4 Texel(float i, float j, vec2 texelSize)
{
    vec2 ij = clamp(vec2(i, j), vec2(0.0), vec2(fWidth - 1.0, fHeight - 1.0));
    return Sampled((ij + 0.5) * texelSize);
}

void main()
{
    float px = floor(gl_FragCoord.x - uViewOriginX);
    float py = floor(gl_FragCoord.y - uViewOriginY);
    vec2 p = vec2(FETCH(Positions, px, 0.0, uPositionsWidth, 2.0).x,
                  FETCH(Positions, py, 1.0, uPositionsWidth, 2.0).x);
    vec2 base = floor(p);
    vec2 a = p - base;
    float first = 1.0 - float(uSide / 2);
    float last = first + float(uSide) - 1.0;
    float radius2 = 1.0 / uInverseRadius2;
    // The table's index per squared texel of distance, the width of one entry, and the size of
    // one texel, in texture coordinates.
    float scale = (uProfileSize - 1.0) * uInverseRadius2;
    float lastEntry = uProfileSize - 1.0;
    float entryWidth = 1.0 / uProfileSize;
    vec2 texelSize = vec2(1.0 / fWidth, 1.0 / fHeight);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int n = 0; n < MAX_SIDE; ++n)
    {
        if (n >= uSide)
            break;
        float dy = first + float(n);
        float ey = dy - a.y;
        float reach2 = radius2 - ey * ey;
        if (reach2 <= 0.0)
            continue;
        // Each row weighs only the texels whose centres lie within the disc, its own chord:
        // about pi / 4 of the square's taps.
        float reach = sqrt(reach2);
        float left = max(first, ceil(a.x - reach));
        float count = min(last, floor(a.x + reach)) - left + 1.0;
        float t = (clamp(base.y + dy, 0.0, fHeight - 1.0) + 0.5) * texelSize.y;
        float rowIndex = ey * ey * scale;
        float ex = left - a.x;
        float i = base.x + left;
        for (int m = 0; m < MAX_SIDE; ++m)
        {
            if (float(m) >= count)
                break;
            // Past the rim the last entry, which weighs 0. The entry is read through the
            // sampler at its centre (nearest filters, one dimension), which costs llvmpipe a
            // good part less than texelFetch does.
            float x = min(rowIndex + ex * ex * scale, lastEntry);
            float entryIndex = floor(x);
            vec4 entry = texture1D(Profile, (entryIndex + 0.5) * entryWidth);
            float w = entry.x + entry.y * (x - entryIndex);
            float s = (clamp(i, 0.0, fWidth - 1.0) + 0.5) * texelSize.x;
            sum += Sampled(vec2(s, t)) * w;
            total += w;
            ex += 1.0;
            i += 1.0;
        }
    }
    // A sample whose weights all vanish takes its nearest texel.
    vec2 nearest = base + step(vec2(0.5), a);
    vec4 v = total != 0.0 ? sum / total : Texel(nearest.x, nearest.y, texelSize);
    if (uAntiring > 0.0)
    {
        vec4 t00 = Texel(base.x, base.y, texelSize);
        vec4 t10 = Texel(base.x + 1.0, base.y, texelSize);
        vec4 t01 = Texel(base.x, base.y + 1.0, texelSize);
        vec4 t11 = Texel(base.x + 1.0, base.y + 1.0, texelSize);
        vec4 lo = min(min(t00, t10), min(t01, t11));
        vec4 hi = max(max(t00, t10), max(t01, t11));
        v += uAntiring * (clamp(v, lo, hi) - v);
    }
    gl_FragColor = Output(v);
}
