// What the passes of a separable kernel share. The weights of each view column and row are
// worked out on the CPU (SeparableAxisTable) and read from two float tables: row 0 of a table
// holds a pixel's first texel, row 1 + g the weights of its taps 4g to 4g + 3.
// Two kinds of text, by what is set in front of this one. With TAPS defined (a plain kernel, the
// same count along both axes) every loop has that constant length, which the compiler unrolls,
// over weights fetched once a pixel, and the taps are summed one by one in order. Without it (a
// widened kernel, whose tap counts follow the zoom) the counts are uniforms: the loops run over
// groups of four taps up to MAX_GROUPS, each group summed as one expression.
uniform sampler2D ImageTexture;
uniform sampler2D ColumnTable;
uniform sampler2D RowTable;
uniform float fWidth;
uniform float fHeight;
// The viewport's lower-left corner and size in window pixels.
uniform vec2 uViewOrigin;
uniform vec2 uViewSize;
// Rows of the column and the row table, and their groups of four taps. A plain kernel's tables
// have 1 + TAPS / 4 rows (rounded up) each: a constant, which spares every lookup a division.
uniform vec2 uTableRows;
#ifdef TAPS
const float kTableRows = float(1 + (TAPS + 3) / 4);
#define ROWS_X kTableRows
#define ROWS_Y kTableRows
#else
#define ROWS_X uTableRows.x
#define ROWS_Y uTableRows.y
#endif
uniform int uGroupsX;
uniform int uGroupsY;
// Anti-ringing: each pass pulls its result towards the range of its two innermost taps by
// uAntiring (0: not at all); those taps are tap uInner and the next of each axis.
uniform float uAntiring;
#ifdef TAPS
const float kInner = float(TAPS / 2 - 1);
#define INNER_X kInner
#define INNER_Y kInner
#else
uniform vec2 uInner;
#define INNER_X uInner.x
#define INNER_Y uInner.y
#endif

vec4 Antiringed(vec4 v, vec4 a, vec4 b)
{
    return v + uAntiring * (clamp(v, min(a, b), max(a, b)) - v);
}

// Where the language has texelFetch, the tables are read by their integer place, which costs
// a software rasteriser a good part less than a filtered lookup; the results are the same.
// The unrolled texts are GLSL 1.20: there the plain lookup at the centre costs llvmpipe less than
// texelFetch does.
#if __VERSION__ >= 130
#define FETCH(sampler, x, y, width, height) texelFetch(sampler, ivec2(int(x), int(y)), 0)
#elif defined(TAPS)
#define FETCH(sampler, x, y, width, height) \
    texture2D(sampler, vec2(((x) + 0.5) / (width), ((y) + 0.5) / (height)))
#else
#define FETCH(sampler, x, y, width, height) \
    texture2D(sampler, vec2(((x) + 0.5) / (width), ((y) + 0.5) / (height)), -16.0)
#endif

// Row `entry` (0: the first texel, then the groups of weights) of pixel `pixel` of a table.
vec4 TableEntry(sampler2D table, float pixel, float size, float entry, float rows)
{
    return FETCH(table, pixel, entry, size, rows);
}

// Texel (i, j) of the picture at its centre, the nearest edge texel beyond the picture (by the
// texture's clamping, or by the coordinates' for the widened kernel's far reach). Through the
// sampler, not texelFetch: an sRGB texture whose decoding is skipped must hand over its stored
// values, and llvmpipe's texelFetch decodes them regardless. The bias keeps every fetch on the
// magnification filter. With DECODE_SRGB the texel is decoded here.
vec4 Texel(float i, float j)
{
#ifndef TAPS
    i = clamp(i, 0.0, fWidth - 1.0);
    j = clamp(j, 0.0, fHeight - 1.0);
#endif
    vec4 texel = texture2D(ImageTexture, vec2((i + 0.5) / fWidth, (j + 0.5) / fHeight), -16.0);
#ifdef DECODE_SRGB
    texel.rgb = LinearFromSrgb(texel.rgb);
#endif
    return texel;
}

#ifdef TAPS
// The weights of the taps of one pixel, tap 0 first.
void Weights(sampler2D table, float pixel, float size, float rows, out float w[TAPS])
{
    for (int g = 0; g < (TAPS + 3) / 4; ++g)
    {
        vec4 four = TableEntry(table, pixel, size, float(g + 1), rows);
        for (int k = 0; k < 4; ++k)
        {
            if (4 * g + k < TAPS)
                w[4 * g + k] = four[k];
        }
    }
}
#endif

// The taps of view column px along texel row j.
vec4 AlongRow(float px, float j)
{
    float first = TableEntry(ColumnTable, px, uViewSize.x, 0.0, ROWS_X).x;
    vec4 sum = vec4(0.0);
#ifdef TAPS
    float w[TAPS];
    Weights(ColumnTable, px, uViewSize.x, ROWS_X, w);
    for (int m = 0; m < TAPS; ++m)
        sum = sum + Texel(first + float(m), j) * w[m];
#else
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsX)
            break;
        vec4 w = TableEntry(ColumnTable, px, uViewSize.x, float(g + 1), ROWS_X);
        float i = first + float(4 * g);
        sum += Texel(i, j) * w.x + Texel(i + 1.0, j) * w.y + Texel(i + 2.0, j) * w.z +
               Texel(i + 3.0, j) * w.w;
    }
#endif
    if (uAntiring > 0.0)
        sum = Antiringed(sum, Texel(first + INNER_X, j), Texel(first + INNER_X + 1.0, j));
    return sum;
}
