// What every program of the views shares: the sRGB curve both ways and the view's output.
// Put in front of each program's own text when it is loaded (GLSL 1.10 and 1.20 have no
// #include). Linear light: fEncodeSrgb 1 encodes the view's result to sRGB; 0 unless set.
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

// The same curve without the fit, for a picture decoded once, texel for texel.
vec3 LinearFromSrgbExact(vec3 c)
{
    vec3 high = pow((max(c, vec3(0.04045)) + 0.055) / 1.055, vec3(2.4));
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
