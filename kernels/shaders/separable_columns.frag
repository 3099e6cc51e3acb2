// The second pass: the view's fragments weigh the filtered rows of their own column.
uniform float uFirstRow;
uniform float uLastRow;
// The intermediate's size, which may exceed what this view uses of it.
uniform vec2 uIntermediateSize;

vec4 FilteredRow(float x, float j)
{
    // Rows past the picture repeat its edge rows, as the picture's own clamping would.
    float row = clamp(j, uFirstRow, uLastRow) - uFirstRow;
    return FETCH(ImageTexture, x, row, uIntermediateSize.x, uIntermediateSize.y);
}

void main()
{
    float px = floor(gl_FragCoord.x - uViewOrigin.x);
    float py = floor(gl_FragCoord.y - uViewOrigin.y);
    float first = TableEntry(RowTable, py, uViewSize.y, 0.0, ROWS_Y).x;
    vec4 sum = vec4(0.0);
#ifdef TAPS
    float w[TAPS];
    Weights(RowTable, py, uViewSize.y, ROWS_Y, w);
    for (int n = 0; n < TAPS; ++n)
        sum = sum + FilteredRow(px, first + float(n)) * w[n];
#else
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsY)
            break;
        vec4 w = TableEntry(RowTable, py, uViewSize.y, float(g + 1), ROWS_Y);
        float j = first + float(4 * g);
        sum += FilteredRow(px, j) * w.x + FilteredRow(px, j + 1.0) * w.y +
               FilteredRow(px, j + 2.0) * w.z + FilteredRow(px, j + 3.0) * w.w;
    }
#endif
    if (uAntiring > 0.0)
        sum = Antiringed(sum, FilteredRow(px, first + INNER_Y),
                         FilteredRow(px, first + INNER_Y + 1.0));
    gl_FragColor = Output(sum);
}
