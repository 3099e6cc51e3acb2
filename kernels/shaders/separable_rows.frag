// The first pass: fragment (x, y) of the intermediate is view column x along texel row
// uFirstRow + y, stored as it is (no clamping, no encoding).
uniform float uFirstRow;

void main()
{
    gl_FragColor = AlongRow(floor(gl_FragCoord.x), uFirstRow + floor(gl_FragCoord.y));
}
