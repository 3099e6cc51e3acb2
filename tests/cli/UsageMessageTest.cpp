/*
 * Holds the parser's refusals to their exact words, with one table of command lines and the reason
 * expected for each. A single test splits each line into arguments, parses it in this process and
 * compares the reason; the program is not started and no picture is opened. Many rows break more
 * than one rule, so the table also fixes the order in which the parser checks things. Moving a
 * check in the parser can therefore fail a row even when no message has changed.
 */
#include <gtest/gtest.h>

#include "CRenderCommandLine.h"

// Every usage error the parser gives, word for word, and which one wins where a command line is
// wrong in several ways: scripts may match these lines, so they change only on purpose.
namespace {

// One command line and its refusal. The line is split at single spaces, so an argument here cannot
// contain a space, and a doubled space would add an empty argument. An option whose value is the
// next argument is simply written with a space: "--output - --probe=1,1" becomes the three
// arguments "--output", "-" and "--probe=1,1".
struct RefusalCase {
    // The arguments, separated by single spaces.
    const char* arguments;
    // The parser's reason alone, without the program's name in front or the hint after it, which
    // the program adds when it prints the refusal. It is compared whole, so the quoted value, the
    // limits and the punctuation all count. The text is read as Latin-1, so plain ASCII is the
    // simplest to keep to.
    const char* reason;
};

// The refusals come in two stages. A bad option or value is reported as the arguments are read,
// from left to right: "--method=bogus --bogus" names the method, and "--bogus --help" names the
// unknown option instead of giving help. Rules between options wait for the whole line: --fit and
// --region give the same message in either order. So does the probe's range: in "--probe=99,5
// --size=100x100 --size=99x99" the last size counts, its columns run from 0 to 98, and 99 lies
// outside although the first size would have held it.
const RefusalCase kRefusals[] = {
    // Options that are not ones, and switches given a value.
    {"--bogus", "unknown option '--bogus'"},
    {"-x", "unknown option '-x'"},
    {"---", "unknown option '---'"},
    {"--fit=1", "unknown option '--fit=1'"},
    {"--help=1", "unknown option '--help=1'"},
    {"--version=yes", "unknown option '--version=yes'"},
    {"--=x", "unknown option '--=x'"},
    {"--probe-taps=1 --probe=1,1", "unknown option '--probe-taps=1'"},
    // A value missing, and values an option does not take.
    {"--method", "--method needs a value"},
    {"--output=a.bmp --method", "--method needs a value"},
    {"--method= --output=a.bmp", "the kernel name is empty"},
    {"--method=sync --output=a.bmp", "unknown method 'sync'"},
    {"--method=Linear --output=a.bmp", "unknown method 'Linear'"},
    {"--method=cubic --output=a.bmp", "kernel 'cubic' needs its parameters: cubic:B:C"},
    {"--method=cubic:3:0 --output=a.bmp", "kernel 'cubic:3:0': B must lie between -1 and 2, not 3"},
    {"--method=lanczos1 --output=a.bmp",
     "kernel 'lanczos1': a Lanczos of another radius is lanczos:R, R from 1 to 8"},
    {"--tiles=bell --output=a.bmp", "--tiles needs exactly 7 method names, not 1 in 'bell'"},
    {"--tiles=bell,bell,bell,bell,bell,bell,bell,bell --output=a.bmp",
     "--tiles needs exactly 7 method names, not 8 in 'bell,bell,bell,bell,bell,bell,bell,bell'"},
    {"--tiles=bell,bell,bell,sync,bell,bell,bell --output=a.bmp",
     "unknown method 'sync' in --tiles"},
    {"--tiles=all,bell,bell,bell,bell,bell,bell --output=a.bmp", "unknown method 'all' in --tiles"},
    {"--tiles= --output=a.bmp", "--tiles needs exactly 7 method names, not 1 in ''"},
    // --tiles and --method.
    {"--method=lanczos2 --tiles=bell,bell,bell,bell,bell,bell,bell --output=a.bmp",
     "--tiles sets All In One's tiles; it cannot be given with --method lanczos2"},
    {"--tiles=bell,bell,bell,bell,bell,bell,bell --method=cubic:0.5:0.25 --output=a.bmp",
     "--tiles sets All In One's tiles; it cannot be given with --method cubic:0.5:0.25"},
    // Region, size, frames, background and probe.
    {"--region=a,b,c --output=a.bmp", "--region must be X,Y,SIZE with three numbers, not 'a,b,c'"},
    {"--region=0.1,0.1 --output=a.bmp",
     "--region must be X,Y,SIZE with three numbers, not '0.1,0.1'"},
    {"--region=0.1,nan,0.1 --output=a.bmp",
     "--region must be X,Y,SIZE with three numbers, not '0.1,nan,0.1'"},
    {"--region=0.1,0.1,0 --output=a.bmp", "--region size must be positive, not 0"},
    {"--region=0.1,0.1,-0.5 --output=a.bmp", "--region size must be positive, not -0.5"},
    {"--region --output=a.bmp",
     "--region must be X,Y,SIZE with three numbers, not '--output=a.bmp'"},
    {"--size=800 --output=a.bmp", "--size must be WxH with sides from 1 to 16384, not '800'"},
    {"--size=16385x600 --output=a.bmp",
     "--size must be WxH with sides from 1 to 16384, not '16385x600'"},
    {"--size=800X600 --output=a.bmp",
     "--size must be WxH with sides from 1 to 16384, not '800X600'"},
    {"--size=0x0 --output=a.bmp", "--size must be WxH with sides from 1 to 16384, not '0x0'"},
    {"--bench=0", "--bench needs a frame count from 1 to 1000000, not '0'"},
    {"--bench=1000001", "--bench needs a frame count from 1 to 1000000, not '1000001'"},
    {"--bench=1.5", "--bench needs a frame count from 1 to 1000000, not '1.5'"},
    {"--background=grey --output=a.bmp",
     "--background must be checker, black or white, not 'grey'"},
    {"--background= --output=a.bmp", "--background must be checker, black or white, not ''"},
    {"--probe=3", "--probe must be X,Y with two pixel numbers from 0, not '3'"},
    {"--probe=a,b", "--probe must be X,Y with two pixel numbers from 0, not 'a,b'"},
    {"--probe=-1,0", "--probe must be X,Y with two pixel numbers from 0, not '-1,0'"},
    {"--probe=1,2,3", "--probe must be X,Y with two pixel numbers from 0, not '1,2,3'"},
    {"--probe=800,0", "--probe pixel 800,0 lies outside the 800 x 600 view"},
    {"--probe=0,600", "--probe pixel 0,600 lies outside the 800 x 600 view"},
    {"--probe=99,5 --size=100x100 --size=99x99",
     "--probe pixel 99,5 lies outside the 99 x 99 view"},
    // --score: its factor, then what its run refuses, in the order given.
    {"--score=1", "--score needs a factor from 2 to 16, not '1'"},
    {"--score=17", "--score needs a factor from 2 to 16, not '17'"},
    {"--score=x", "--score needs a factor from 2 to 16, not 'x'"},
    {"--score=2 --output=a.bmp", "--score cannot be given with --output"},
    {"--score=2 --fit", "--score cannot be given with --fit"},
    {"--score=2 --grid", "--score cannot be given with --grid"},
    {"--score=2 --probe-taps", "--score cannot be given with --probe-taps"},
    {"--score=2 --stats", "--score cannot be given with --stats"},
    {"--score=2 --region=0,0,1", "--score cannot be given with --region"},
    {"--score=2 --size=10x10", "--score cannot be given with --size"},
    {"--score=2 --bench=3", "--score cannot be given with --bench"},
    {"--score=2 --probe=1,1", "--score cannot be given with --probe"},
    {"--score=2 --compare=bell,linear", "--score cannot be given with --compare"},
    {"--score=2 --gain=2", "--score cannot be given with --gain"},
    {"--score=2 --tiles=bell,bell,bell,bell,bell,bell,bell",
     "--score cannot be given with --tiles"},
    {"--score=2 --background=black", "--score cannot be given with --background"},
    {"--score=2 --linear-light", "--score cannot be given with --linear-light"},
    {"--score=2 --show-clipping", "--score cannot be given with --show-clipping"},
    {"--score=2 --method=all", "--score takes one method, not --method all"},
    {"--method=all --score=2 --fit", "--score cannot be given with --fit"},
    {"--score=2 --samples=5", "--samples needs --kernel"},
    {"--score=2 --kernel=bell", "--kernel cannot be given with --score"},
    {"--kernel=bell --score=2", "--kernel cannot be given with --score"},
    {"--fit --score=2", "--score cannot be given with --fit"},
    {"--prefilter --score=2 --timeout=1 --grid --fit", "--score cannot be given with --grid"},
    // --compare, --gain and --stats.
    {"--compare=bell --stats", "--compare must be A,B with two method names, not 'bell'"},
    {"--compare= --stats", "--compare must be A,B with two method names, not ''"},
    {"--compare=bell,bell --stats", "--compare needs two different methods, not 'bell' twice"},
    {"--compare=bell,sync --stats", "unknown method 'sync' in --compare"},
    {"--compare=sync,bell --stats", "unknown method 'sync' in --compare"},
    {"--compare=all,bell --stats", "unknown method 'all' in --compare"},
    {"--compare=bell,linear", "--output is required unless --bench, --probe or --stats is given"},
    {"--compare=bell,linear --method=bell --stats",
     "--compare and --method cannot be given together"},
    {"--compare=bell,linear --method=all --stats",
     "--compare and --method cannot be given together"},
    {"--compare=bell,linear --probe=1,1 --grid --stats",
     "--compare and --grid cannot be given together"},
    {"--compare=bell,linear --grid --tiles=bell,bell,bell,bell,bell,bell,bell --stats",
     "--compare and --tiles cannot be given together"},
    {"--compare=bell,linear --grid --probe=1,1", "--compare and --grid cannot be given together"},
    {"--gain=0 --compare=bell,linear --stats",
     "--gain must be a whole number from 1 to 255, not '0'"},
    {"--gain=256 --compare=bell,linear --stats",
     "--gain must be a whole number from 1 to 255, not '256'"},
    {"--gain=x --compare=bell,linear --stats",
     "--gain must be a whole number from 1 to 255, not 'x'"},
    {"--gain=2 --output=a.bmp", "--gain needs --compare"},
    {"--stats --gain=2 --output=a.bmp", "--gain needs --compare"},
    {"--stats", "--stats needs --compare"},
    {"--stats --output=a.bmp", "--stats needs --compare"},
    // --kernel: its name, then what its run refuses; a picture before any option.
    {"--kernel", "--kernel needs a value"},
    {"--kernel=sync", "unknown method 'sync' in --kernel"},
    {"--kernel=all", "unknown method 'all' in --kernel"},
    {"--kernel=cubic:-2:0", "kernel 'cubic:-2:0': B must lie between -1 and 2, not -2 in --kernel"},
    {"--kernel=bell a.png", "--kernel cannot be given with a picture"},
    {"--kernel=bell --output=a.bmp", "--kernel cannot be given with --output"},
    {"--output=a.bmp --kernel=bell a.png", "--kernel cannot be given with a picture"},
    {"--kernel=bell --method=bell", "--kernel cannot be given with --method"},
    {"--kernel=bell --prefilter", "--kernel cannot be given with --prefilter"},
    {"--kernel=bell --timeout=3", "--kernel cannot be given with --timeout"},
    {"--kernel=bell --fit", "--kernel cannot be given with --fit"},
    {"--kernel=bell --probe-taps", "--kernel cannot be given with --probe-taps"},
    {"--kernel=bell --score=2", "--kernel cannot be given with --score"},
    {"--kernel=bell --show-clipping", "--kernel cannot be given with --show-clipping"},
    {"--kernel=bell --samples=1", "--samples must be a whole number from 2 to 100000, not '1'"},
    {"--kernel=bell --samples=100001",
     "--samples must be a whole number from 2 to 100000, not '100001'"},
    {"--kernel=bell --samples=x", "--samples must be a whole number from 2 to 100000, not 'x'"},
    // The rules of the drawing runs, the first broken in their order.
    {"--samples=5", "--samples needs --kernel"},
    {"--samples=5 --output=a.bmp", "--samples needs --kernel"},
    {"--samples=5 --probe-taps --fit --region=0,0,1", "--samples needs --kernel"},
    {"--probe-taps --output=a.bmp", "--probe-taps needs --probe"},
    {"--probe-taps --fit --region=0,0,1 --output=a.bmp", "--probe-taps needs --probe"},
    {"--fit --region=0,0,1 --output=a.bmp", "--fit and --region cannot be given together"},
    {"--region=0,0,1 --fit --output=a.bmp", "--fit and --region cannot be given together"},
    {"--fit --region=0,0,1 --probe=900,1 --output=a.bmp",
     "--fit and --region cannot be given together"},
    {"--probe=900,1 --compare=bell,linear --method=bell",
     "--probe pixel 900,1 lies outside the 800 x 600 view"},
    // Timeout, output and pictures; the first refusal among the arguments wins.
    {"--timeout=0 --output=a.bmp", "--timeout must be a positive number of seconds, not '0'"},
    {"--timeout=-1 --output=a.bmp", "--timeout must be a positive number of seconds, not '-1'"},
    {"--timeout=inf --output=a.bmp", "--timeout must be a positive number of seconds, not 'inf'"},
    {"--timeout=nan --output=a.bmp", "--timeout must be a positive number of seconds, not 'nan'"},
    {"--timeout=x --output=a.bmp", "--timeout must be a positive number of seconds, not 'x'"},
    {"--timeout", "--timeout needs a value"},
    {"--output=a.jpg", "--output must name a .bmp or .png file, not 'a.jpg'"},
    {"--output=a", "--output must name a .bmp or .png file, not 'a'"},
    {"--output=", "--output must name a .bmp or .png file, not ''"},
    {"--output", "--output needs a value"},
    // The picture on standard output leaves it to the picture alone.
    {"--compare=bell,linear --stats --output=-",
     "--output - writes the picture to standard output; it cannot be given with --stats, which "
     "prints there"},
    {"--output - --probe=1,1",
     "--output - writes the picture to standard output; it cannot be given with --probe, which "
     "prints there"},
    {"--bench=2 --output=-",
     "--output - writes the picture to standard output; it cannot be given with --bench, which "
     "prints there"},
    {"--output=./-", "--output must name a .bmp or .png file, not './-'"},
    {"--method=bell", "--output is required unless --bench, --probe or --stats is given"},
    {"--fit", "--output is required unless --bench, --probe or --stats is given"},
    {"--grid --linear-light --show-clipping --prefilter --background=white",
     "--output is required unless --bench, --probe or --stats is given"},
    {"a.png b.png --output=a.bmp", "only one picture can be given ('b.png' is a second)"},
    {"--output=a.bmp -- a.png b.png", "only one picture can be given ('b.png' is a second)"},
    {"--method=bogus --bogus", "unknown method 'bogus'"},
    {"--bogus --help", "unknown option '--bogus'"},
    {"--method=bogus --version", "unknown method 'bogus'"},
};

// Covers which refusal wins as well as its words. Under --score the first unsuitable option in the
// order given is named: in "--prefilter --score=2 --timeout=1 --grid --fit" the prefilter and the
// timeout are allowed, so --grid is named and --fit is not. Under --kernel a picture comes before
// any option, so "--output=a.bmp --kernel=bell a.png" names the picture although --output stands
// first. In the drawing runs the rules have a fixed order, and --samples without --kernel is named
// ahead of --probe-taps without --probe.
TEST(UsageMessageTest, EachBadCommandLineGetsItsOwnLine) {
    // The rows do not depend on one another: each is parsed afresh and leaves nothing behind for
    // the next. A new refusal needs just a row. Where its line breaks several rules, the reason to
    // write is that of the rule the parser reaches first, not of the one that seems gravest.
    for (const RefusalCase& refusal : kRefusals) {
        // Names the command line in a failure's output; without it a mismatch would show two
        // reasons but not which row they belong to.
        SCOPED_TRACE(refusal.arguments);
        // The split keeps empty parts and knows no quoting, unlike a shell. What follows an option
        // that wants a value is taken as that value, even where it looks like an option: "--region
        // --output=a.bmp" arrives as two arguments, and the refusal quotes '--output=a.bmp' as the
        // bad region. An empty value after '=' reaches the parser as well: "--tiles=" is counted
        // as one name, an empty one, which is why its message says "not 1 in ''".
        const auto result = CRenderCommandLine::Parse(
            QString::fromLatin1(refusal.arguments).split(QLatin1Char(' ')));
        // A line the parser accepts, or takes for a request such as help, has no refusal to
        // compare, so the test stops here at the first such row. The rows after it are then not
        // tried, and more failures may appear once that one is dealt with.
        ASSERT_EQ(CRenderCommandLine::Action::UsageError, result.action);
        // A wrong text does not stop the loop, so one run lists all the rows whose words differ.
        // That helps when a phrase shared by many rows is changed on purpose, such as "cannot be
        // given with", since the rows to update are then reported together.
        EXPECT_EQ(QString::fromLatin1(refusal.reason), result.reason);
    }
}

}  // namespace
