// What the passes of a separable kernel share. The weights of each view column and row are
// worked out on the CPU (SeparableAxisTable) and read from two float tables: row 0 of a table
// holds a pixel's first texel, row 1 + g the weights of its taps 4g to 4g + 3. The tap counts
// are uniforms, so one text serves every kernel, support and widening; the loops run over
// groups of four taps, up to MAX_GROUPS (set in front of this text).
uniform sampler2D ImageTexture;
uniform sampler2D ColumnTable;
uniform sampler2D RowTable;
uniform float fWidth;
uniform float fHeight;
// The viewport's lower-left corner and size in window pixels.
uniform vec2 uViewOrigin;
uniform vec2 uViewSize;
// Rows of the column and the row table, and their groups of four taps.
uniform vec2 uTableRows;
uniform int uGroupsX;
uniform int uGroupsY;

// Where the language has texelFetch, the tables are read by their integer place, which costs
// a software rasteriser a good part less than a filtered lookup; the results are the same.
#if __VERSION__ >= 130
#define FETCH(sampler, x, y, width, height) texelFetch(sampler, ivec2(int(x), int(y)), 0)
#else
#define FETCH(sampler, x, y, width, height) \
    texture2D(sampler, vec2(((x) + 0.5) / (width), ((y) + 0.5) / (height)), -16.0)
#endif

// Row `entry` (0: the first texel, then the groups of weights) of pixel `pixel` of a table.
vec4 TableEntry(sampler2D table, float pixel, float size, float entry, float rows)
{
    return FETCH(table, pixel, entry, size, rows);
}

// Texel (i, j) of the picture at its centre, the nearest edge texel beyond the picture. Through
// the sampler, not texelFetch: an sRGB texture whose decoding is skipped must hand over its
// stored values, and llvmpipe's texelFetch decodes them regardless. The bias keeps every fetch
// on the magnification filter. With DECODE_SRGB the texel is decoded here.
vec4 Texel(float i, float j)
{
    vec4 texel = texture2D(ImageTexture, vec2((clamp(i, 0.0, fWidth - 1.0) + 0.5) / fWidth,
                                              (clamp(j, 0.0, fHeight - 1.0) + 0.5) / fHeight),
                           -16.0);
#ifdef DECODE_SRGB
    texel.rgb = LinearFromSrgb(texel.rgb);
#endif
    return texel;
}

// The taps of view column px along texel row j, summed tap by tap in order.
vec4 AlongRow(float px, float j)
{
    float first = TableEntry(ColumnTable, px, uViewSize.x, 0.0, uTableRows.x).x;
    vec4 sum = vec4(0.0);
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsX)
            break;
        vec4 w = TableEntry(ColumnTable, px, uViewSize.x, float(g + 1), uTableRows.x);
        float i = first + float(4 * g);
        sum = sum + Texel(i, j) * w.x;
        sum = sum + Texel(i + 1.0, j) * w.y;
        sum = sum + Texel(i + 2.0, j) * w.z;
        sum = sum + Texel(i + 3.0, j) * w.w;
    }
    return sum;
}
