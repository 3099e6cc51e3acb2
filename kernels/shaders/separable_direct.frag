// Every tap in one pass: the rows' sums weighed along the column.
void main()
{
    float px = floor(gl_FragCoord.x - uViewOrigin.x);
    float py = floor(gl_FragCoord.y - uViewOrigin.y);
    float first = TableEntry(RowTable, py, uViewSize.y, 0.0, uTableRows.y).x;
    vec4 sum = vec4(0.0);
    for (int g = 0; g < MAX_GROUPS; ++g)
    {
        if (g >= uGroupsY)
            break;
        vec4 w = TableEntry(RowTable, py, uViewSize.y, float(g + 1), uTableRows.y);
        float j = first + float(4 * g);
        sum = sum + AlongRow(px, j) * w.x;
        sum = sum + AlongRow(px, j + 1.0) * w.y;
        sum = sum + AlongRow(px, j + 2.0) * w.z;
        sum = sum + AlongRow(px, j + 3.0) * w.w;
    }
    gl_FragColor = Output(sum);
}
