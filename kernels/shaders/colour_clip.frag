// The clipping pass: the float picture at the fragment's own place, painted where it left the
// range (by more than CLIP_MARGIN, set in front of this text). With uCount 1 only the painted
// fragments pass, for the occlusion query.
uniform sampler2D Picture;
uniform vec2 uOrigin;
uniform vec2 uTargetSize;
uniform float uCount;

void main()
{
    vec4 c = texture2D(Picture, (gl_FragCoord.xy - uOrigin) / uTargetSize);
    vec4 paint = c;
    bool clipped = true;
    if (any(greaterThan(c.rgb, vec3(1.0 + CLIP_MARGIN))))
        paint = vec4(1.0, 0.0, 1.0, 1.0);
    else if (any(lessThan(c.rgb, vec3(-CLIP_MARGIN))))
        paint = vec4(0.0, 1.0, 1.0, 1.0);
    else
        clipped = false;
    if (uCount > 0.5 && !clipped)
        discard;
    gl_FragColor = paint;
}
