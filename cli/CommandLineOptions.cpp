/*
 * Keeps the table of command-line options and gives two ways to read it: the whole table as a
 * span, and a single row by its exact name. A row ties an option's spelling to its help text, the
 * runs it belongs to and the reader that takes its value, so parsing and help draw on the same
 * data. Four rows have no reader and carry a Kind instead: "--", --list-methods, --help and
 * --version. The table is constexpr, so it is never written after the build, and spans or pointers
 * into it hold until the program ends. Row order matters to whoever lists the rows, but not to
 * lookup, provided that each name occurs once.
 */
#include <algorithm>

#include "CommandLineOption.h"
#include "OptionReaders.h"
#include "ResizeOptionReaders.h"

namespace {

using Kind = CommandLineOption::Kind;

// Every option of texelscope-render, in the order --help lists them. The parser finds an option
// here by its name, reads its value (the next argument or what follows '=') with the row's reader
// and notes that it was given; --help prints each row's name, value name and help as a
// paragraph (OptionHelpText).
//
// To add an option:
// - write its reader in OptionReaders (the value read with OptionValues, its own message for a
//   value it does not take, the result stored in a RenderOptions field of its own);
// - add its row here where its paragraph belongs in --help: the name, the value's name (nullptr
//   for a switch), the help text as --help shows it from the paragraph's column, '\n' between
//   its lines, and the runs it belongs to, which the other runs refuse with "--score cannot be
//   given with ..." or "--kernel cannot be given with ...";
// - where it needs or excludes another option, add that rule to OptionRules;
// - an option that is a run of its own and reads nothing (as --help is) needs a Kind and its
//   case in CRenderCommandLine::Parse instead of a reader;
// - update tests/cli/help.txt (the help test compares --help with it) and the man page.
constexpr CommandLineOption kOptions[] = {
    {"--method", "NAME",
     "the method of the view, or all (All In One: seven methods side by\n"
     "side); default linear",
     kRenderRun | kScoreRun | kResizeRun | kReferenceRun, OptionReaders::Method},
    {"--tiles", "NAME,...",
     "All In One with these seven methods as its tiles, left to right\n"
     "from the lower-left tile; implies --method all",
     kRenderRun, OptionReaders::Tiles},
    {"--region", "X,Y,SIZE",
     "the magnified region: its lower-left corner X,Y and its width SIZE\n"
     "as fractions of the picture's width and height, origin at the\n"
     "picture's lower-left corner; the height follows from square texels\n"
     "(SIZE x W x VH / (VW x H) of the picture's height for a W x H picture\n"
     "in a VW x VH view). SIZE lies between the smallest region,\n"
     "min(0.005, 8 / W), and the fit; the region must overlap the picture.\n"
     "Default: the start-up region",
     kRenderRun, OptionReaders::Region},
    {"--fit", nullptr, "show the whole picture, centred, with square texels", kRenderRun,
     OptionReaders::Fit},
    {"--size", "WxH", "the main view in pixels; default 800x600", kRenderRun, OptionReaders::Size},
    {"--prefilter", nullptr,
     "where a view shrinks the picture (a view pixel spans f > 1 texels\n"
     "along an axis), prefilter it as resize libraries and GL programs\n"
     "do: the shader methods and the family with their kernel widened\n"
     "by f along that axis (weights k(d / f), support r x f, normalised),\n"
     "nearest and linear through mipmaps; views that do not shrink the\n"
     "picture are unchanged. With --score, each method shrinks PICTURE\n"
     "itself, so prefiltered, instead of the box averaging",
     kRenderRun | kScoreRun, OptionReaders::Prefilter},
    {"--draft", nullptr,
     "a draft decode: where the view shrinks a JPEG at least 2, 4 or 8\n"
     "times, decode it reduced by that much (the decoder's scaled IDCT)\n"
     "and filter the rest; the view is then no longer the kernel on the\n"
     "picture's own texels, which --probe and --stats say (\"draft decode\n"
     "1/4\")",
     kRenderRun, OptionReaders::Draft},
    {"--bench", "N",
     "draw N timed frames after one untimed frame and print two\n"
     "lines, 'frame min MS median MS max MS ms' for the frame alone\n"
     "and 'frame+readback min MS median MS max MS ms' for the frame\n"
     "read back as --output reads it",
     kRenderRun, OptionReaders::Bench},
    {"--grid", nullptr,
     "draw the texel grid over the views where a texel spans at least\n"
     "8 pixels, as the window's G key shows it",
     kRenderRun, OptionReaders::Grid},
    {"--no-frame", nullptr,
     "draw the views without their blue frame line: the file holds\n"
     "the view's pixels to its edges, the outermost ones drawn by the\n"
     "method like every other, and --probe explains them",
     kRenderRun, OptionReaders::NoFrame},
    {"--background", "B",
     "what a picture with transparency is shown over: checker (squares\n"
     "of 8 view pixels, light and dark grey), black or white; default\n"
     "checker. An opaque picture is drawn as it is",
     kRenderRun, OptionReaders::BackgroundName},
    {"--linear-light", nullptr,
     "interpolate in linear light: every texel decoded from sRGB\n"
     "(IEC 61966-2-1) before it is weighed, every result encoded back,\n"
     "as the window's L key does",
     kRenderRun | kResizeRun | kReferenceRun, OptionReaders::LinearLight},
    {"--show-clipping", nullptr,
     "paint the view pixels where a channel's result lay above 1\n"
     "before clamping magenta (255, 0, 255), below 0 cyan (0, 255, 255),\n"
     "as the window's C key does; with --linear-light, in linear light",
     kRenderRun, OptionReaders::ShowClipping},
    {"--probe", "X,Y",
     "print as JSON why view pixel X,Y (from the main view's top-left,\n"
     "0-based) has its value: the texels weighed (up to 32 x 32 for the\n"
     "family), their weights, the unrounded result and the pixel drawn;\n"
     "for every tile's method with all",
     kRenderRun, OptionReaders::Probe},
    {"--probe-taps", nullptr,
     "with --probe, list every tap; where a prefiltered view weighs\n"
     "more than 64 texels the JSON holds only 'tapSummary' otherwise",
     kRenderRun, OptionReaders::ProbeTaps},
    {"--score", "K",
     "print the round-trip score of each method, one line\n"
     "'NAME psnr P' each, NAME as --method spells it: PICTURE shrunk\n"
     "by K with box averaging (each K x K block becomes its mean),\n"
     "enlarged back by K through the method on the GPU, and P the\n"
     "PSNR in dB over R, G and B against PICTURE cut to whole blocks\n"
     "(3 decimals, inf when equal). K from 2 to 16 and no larger than\n"
     "either side of PICTURE. The seven fixed methods, then each kernel\n"
     "of the family at its defaults, in the order of --list-methods; with\n"
     "--method NAME that method alone. Takes no view options",
     kScoreRun, OptionReaders::Score},
    {"--report", nullptr,
     "print the report card of every method instead of rendering, one\n"
     "row per PICTURE and method: the unit step enlarged 64 times\n"
     "(overshoot and undershoot in %, rise in texels from 10 % to 90 %),\n"
     "the passband |H(0.25)|, MTF50 (where |H| falls to 0.5), the\n"
     "leakage (the share of |H|^2 from 0 to 4 lying above 0.5), the DC\n"
     "ripple of the raw taps, the anisotropy (the largest\n"
     "|H(f) - H(f / sqrt 2)^2| up to 0.5), whether it interpolates, Keys'\n"
     "order, the PSNR of the cumulative rotation test on PICTURE and its\n"
     "round trip at K = 2, 3 and 4 in dB. Several PICTUREs are reported\n"
     "one after the other",
     kReportRun, OptionReaders::Report},
    {"--format", "FORMAT",
     "how --report prints: table (aligned columns), csv (a header line,\n"
     "then one line per row) or json (an array of objects per PICTURE,\n"
     "one line each); default table. How --identify prints: table (one\n"
     "line each), csv (the same words separated by commas) or json (one\n"
     "object)",
     kReportRun | kIdentifyRun, OptionReaders::Format},
    {"--methods", "A,B,...",
     "the methods --score and --report take, as --method names them,\n"
     "in place of every method",
     kScoreRun | kReportRun, OptionReaders::Methods},
    {"--plot", "PATH",
     "write the plots as SVG: with --kernel the file PATH (.svg), the\n"
     "weights, the frequency response and the step response one above\n"
     "the other; with --report one such file per method in the folder\n"
     "PATH, named after the method (NAME.svg)",
     kKernelRun | kReportRun, OptionReaders::Plot},
    {"--rotations", "N",
     "the steps of --report's rotation test, each by 360 / N degrees,\n"
     "from 1 to 360; default 15",
     kReportRun, OptionReaders::Rotations},
    {"--compare", "A,B",
     "the difference of two methods' main views instead of one view:\n"
     "per channel |A - B| x G, clamped to 255, nothing drawn over it.\n"
     "A and B are two different names as --method takes them (not all)",
     kRenderRun, OptionReaders::Compare},
    {"--gain", "G", "the difference's gain, a whole number from 1 to 255; default 1", kRenderRun,
     OptionReaders::Gain},
    {"--stats", nullptr,
     "with --compare, print 'max M mean X psnr P differing N': the\n"
     "largest and the mean per-channel difference, the PSNR in dB ('inf'\n"
     "when equal) and the count of pixels that differ, over every pixel\n"
     "of the two views as --method A and --method B write them",
     kRenderRun, OptionReaders::Stats},
    {"--kernel", "NAME",
     "print the kernel of method NAME as tables for plots: '# x k(x)'\n"
     "with x from -r to r (r its support), then after an empty line\n"
     "'# f |H(f)|', its frequency response for f from 0 to 1 cycle per\n"
     "texel along an axis, and '# f |H(f / sqrt 2, f / sqrt 2)|', along\n"
     "the diagonal; a polar kernel's radial response instead, '# rho\n"
     "|H(rho)|'; no picture is read and nothing is drawn",
     kKernelRun, OptionReaders::Kernel},
    {"--samples", "N",
     "the rows of each --kernel table, from 2 to 100000; default 201.\n"
     "With --identify, print the recovered kernel along each axis too,\n"
     "'# x k(x) along x' and '... along y', x in the kernel's texels:\n"
     "every sample up to N of them, else the means of N equal bins",
     kKernelRun | kIdentifyRun, OptionReaders::Samples},
    // Resizing whole pictures and comparing them with other programs' resizes.
    {"--resize", "WxH",
     "write the whole PICTURE resized to exactly W x H through --method\n"
     "instead of a view: each axis at its own scale, output pixel i\n"
     "sampling texel position (i + 0.5) W_in / W - 0.5 (texel centres at\n"
     "whole numbers); where an axis shrinks, the kernel widened by that\n"
     "axis's factor as --prefilter widens it (nearest samples the nearest\n"
     "texel). No frame, no grey; 16 bits a channel for a 16-bit PICTURE\n"
     "written as PNG; --linear-light, --blur and --taper apply. Sides from\n"
     "1 to 65536; needs --output",
     kResizeRun, ResizeOptionReaders::Resize},
    {"--phase", "P",
     "where --resize and --reference sample: centre (the default, as\n"
     "above) or corner, x = i (W_in - 1) / (W - 1), the first and last\n"
     "pixels on the first and last texels",
     kResizeRun | kReferenceRun, ResizeOptionReaders::Phase},
    {"--reference", "FILE",
     "another program's resize of PICTURE, at any size, read as a picture\n"
     "is: print 'max M mean X psnr P ssim S', PICTURE resized through\n"
     "--method to the size of FILE (as --resize) against FILE, over R, G\n"
     "and B in FILE's levels: the largest and the mean difference, the\n"
     "PSNR in dB ('inf' when equal) and the SSIM (Wang et al. 2004: an\n"
     "11 x 11 Gaussian window of sigma 1.5, K1 0.01, K2 0.03, per channel,\n"
     "averaged over the channels)",
     kReferenceRun, ResizeOptionReaders::Reference},
    {"--rank", nullptr,
     "with --reference, resize PICTURE through every method of\n"
     "--list-methods at its defaults, in gamma and in linear light, in\n"
     "both phases, and print the closest to FILE first (by PSNR, then\n"
     "SSIM), one line each: 'NAME light gamma|linear phase centre|corner\n"
     "psnr P ssim S max M'",
     kReferenceRun, ResizeOptionReaders::Rank},
    {"--top", "N", "with --rank, print only the N closest, a whole number from 1 up", kReferenceRun,
     ResizeOptionReaders::Top},
    // Naming another program's kernel from its resize of the test pattern.
    {"--make-pattern", "up|down",
     "write the test pattern to the file given as PICTURE, a 16-bit grey\n"
     "PNG: lines, single texels and steps on mid-grey for a program to\n"
     "resize; 'up' (248 x 248) for enlargements, 'down' (378 x 378) for\n"
     "reductions by factors down to 0.25. Any size works: the factor is\n"
     "read from the sizes, each axis its own",
     kPatternRun, OptionReaders::MakePattern},
    {"--identify", nullptr,
     "read PICTURE as a resized test pattern and print what resized it,\n"
     "one line each: 'scale SX SY', 'separable yes|no', 'offset DX DY'\n"
     "(where the first pixel's centre lies from the centre convention,\n"
     "in pattern texels), 'clamped yes|no' (between the two passes),\n"
     "'light gamma|linear', then 'match NAME blur B residual R' for each\n"
     "entry of the table fitted to it (NAME as --method reads it, its\n"
     "parameters fitted), best first",
     kIdentifyRun, OptionReaders::Identify},
    {"--blur", "X",
     "every kernel of the family named (by --method, --tiles, --compare,\n"
     "--kernel or --score) scaled by X from 0.1 to 4: k(x / X) over X\n"
     "times its radius R (at most 16 texels); above 1 blurs, below 1\n"
     "sharpens; default 1",
     kAllRuns, OptionReaders::Blur},
    {"--taper", "T",
     "every kernel of the family named flattened at its top: k(0) for\n"
     "|x| <= T, else k((|x| - T) R / (R - T)); T from 0 to below R;\n"
     "default 0",
     kAllRuns, OptionReaders::Taper},
    {"--polar", nullptr,
     "every kernel of the family named drawn polar: each texel within\n"
     "the radius b x R of the sample weighed by k(d / b), d its distance,\n"
     "the weights normalised to sum 1 (the ewa_ kernels are polar)",
     kAllRuns, OptionReaders::Polar},
    {"--antiring", "S",
     "every kernel of the family named anti-ringed with strength S from\n"
     "0 to 1: each result v becomes v + S (clamp(v, lo, hi) - v), lo and\n"
     "hi the nearest texels' range (the 2 x 2 around a polar sample, the\n"
     "two innermost taps of each separable pass); default the kernel's\n"
     "own, 0 but for ewa_lanczos4sharpest's 0.8",
     kAllRuns, OptionReaders::Antiring},
    {"--bc-map", "FILE",
     "write the map of the cubic family's B-C plane to the .png FILE: B\n"
     "from 0 to 1 across, C from 0 to 1 up, coloured by the overshoot of\n"
     "each cubic's step, contours of the overshoot (1, 5, 10 %) and of the\n"
     "rise, the line B + 2C = 1 and every cubic preset; no picture is read",
     kBcMapRun, OptionReaders::BcMap},
    {"--timeout", "SECONDS",
     "give up when decoding PICTURE takes longer (exit status 1);\n"
     "a positive number, default 60",
     kRenderRun | kScoreRun | kResizeRun | kReferenceRun | kReportRun, OptionReaders::Timeout},
    {"--max-pixels", "N",
     "refuse a PICTURE of more than N pixels from its header, before it is\n"
     "decoded (for files from elsewhere); a whole number from 1 to 2^30,\n"
     "default 2^30",
     kRenderRun | kScoreRun | kResizeRun | kReferenceRun | kReportRun, OptionReaders::MaxPixels},
    {"--output", "FILE",
     "a .bmp or .png file; required unless --bench, --probe or --stats\n"
     "is given. A file it replaces keeps its permissions; anything but\n"
     "a regular file (a device, FIFO, socket or folder, or a link to\n"
     "one) is refused. '-' writes a PNG to standard output, for a pipe",
     kRenderRun | kResizeRun, OptionReaders::Output},
    {"--", nullptr, "ends the options, so that a PICTURE may start with '-'", kAllRuns, nullptr,
     Kind::EndOfOptions},
    {"--list-methods", nullptr,
     "print every method and kernel, one line each: its name, a tab, its\n"
     "caption, a tab, and its parameters with their defaults and ranges",
     kAllRuns, nullptr, Kind::ListMethods},
    {"--help", nullptr, "print this text", kAllRuns, nullptr, Kind::Help},
    {"--version", nullptr, "print the version", kAllRuns, nullptr, Kind::Version},
};

}  // namespace

// Hands out a view of the static array, not a copy, so a caller may keep the span, or the address
// of one of its rows, as long as it likes. The rows come in table order, from --method to
// --version, and code that shows them to the user gets its order from here. The array itself is
// local to this file: other code reaches the rows through this function or FindCommandLineOption,
// and through both of them it can only read.
std::span<const CommandLineOption> CommandLineOptions() {
    // The array converts to a span whose length comes from the array's type, so a row added to or
    // taken out of the table is counted without a constant to keep in step. The elements are
    // const, which is why the span has to be one of const rows.
    return kOptions;
}

// Compares the whole name, letter case included: "--tiles" finds its row, while "--tile",
// "--Tiles" and "tiles" find none, so there are no abbreviations. An argument that carries its
// value, such as "--size=800x600", equals no row's name either; the caller has to cut it at '='
// and pass "--size" alone. An empty name gives nullptr as well. The row returned belongs to the
// static table: the caller does not free it, and has to test for nullptr before reading it.
const CommandLineOption* FindCommandLineOption(const QString& name) {
    // Walks the rows from the top and stops at the first match, so of two rows with the same name
    // the second would be listed but never found here. "--" is matched like the others, as a full
    // name and not as a prefix: "--grid" passes it by and stops at its own row. The names are
    // plain ASCII, so viewing them as Latin-1 is exact and needs no QString built for each row.
    // The lambda may hold `name` by reference because the search is over before the function
    // returns.
    const auto found = std::find_if(
        std::begin(kOptions), std::end(kOptions),
        [&name](const CommandLineOption& option) { return name == QLatin1String(option.name); });
    // The end iterator means that no row matched. It points one past the last row and must not be
    // dereferenced, so it is turned into nullptr, which callers can test without knowing the
    // table's bounds. Otherwise &* yields the address of the row inside kOptions, not of a local
    // copy, so it outlives this call.
    return found == std::end(kOptions) ? nullptr : &*found;
}
