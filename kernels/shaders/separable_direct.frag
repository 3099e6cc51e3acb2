// Every tap in one pass: the rows' sums weighed along the column.
void main()
{
    float px = floor(gl_FragCoord.x - uViewOrigin.x);
    float py = floor(gl_FragCoord.y - uViewOrigin.y);
    float first = TableEntry(RowTable, py, uViewSize.y, 0.0, ROWS_Y).x;
    vec4 sum = vec4(0.0);
#ifdef TAPS
    float firstX = TableEntry(ColumnTable, px, uViewSize.x, 0.0, ROWS_X).x;
    float wx[TAPS];
    float wy[TAPS];
    Weights(ColumnTable, px, uViewSize.x, ROWS_X, wx);
    Weights(RowTable, py, uViewSize.y, ROWS_Y, wy);
    vec4 inner[2];
    for (int n = 0; n < TAPS; ++n)
    {
        vec4 row = vec4(0.0);
        for (int m = 0; m < TAPS; ++m)
            row = row + Texel(firstX + float(m), first + float(n)) * wx[m];
        if (uAntiring > 0.0)
        {
            row = Antiringed(row, Texel(firstX + kInner, first + float(n)),
                             Texel(firstX + kInner + 1.0, first + float(n)));
            if (n == TAPS / 2 - 1)
                inner[0] = row;
            if (n == TAPS / 2)
                inner[1] = row;
        }
        sum = sum + row * wy[n];
    }
    if (uAntiring > 0.0)
        sum = Antiringed(sum, inner[0], inner[1]);
#else
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsY)
            break;
        vec4 w = TableEntry(RowTable, py, uViewSize.y, float(g + 1), ROWS_Y);
        float j = first + float(4 * g);
        sum += AlongRow(px, j) * w.x + AlongRow(px, j + 1.0) * w.y +
               AlongRow(px, j + 2.0) * w.z + AlongRow(px, j + 3.0) * w.w;
    }
    if (uAntiring > 0.0)
        sum = Antiringed(sum, AlongRow(px, first + INNER_Y), AlongRow(px, first + INNER_Y + 1.0));
#endif
    gl_FragColor = Output(sum);
}
