/*
 * Runs the program with --kernel for many kernels and compares the printed numbers with the same
 * kernels evaluated in-process. The output goes through one reader, which sorts its blocks into
 * weights, response and diagonal by their order alone, so the tests also hold the program to that
 * order. Weights are compared with the kernel's description, responses with the frequency and
 * radial response classes. Tolerances follow from the nine significant digits printed.
 */
#include <gtest/gtest.h>

#include <QList>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CFrequencyResponse.h"
#include "CRadialResponse.h"
#include "KernelDescription.h"
#include "KernelFamily.h"
#include "KernelTable.h"
#include "KernelTables.h"
#include "MethodChoice.h"
#include "RenderProcess.h"

// texelscope-render --kernel NAME [--samples N]: two tables, read back as a plotting tool reads
// them, against the kernel itself.
namespace {

// One printed line: the position or frequency in the first column and what the kernel gives there
// in the second.
struct Row {
    double at;
    double value;
};

// The output of one run, filled in the order the blocks are printed. A block that was not printed
// leaves its vector empty, which is how a polar kernel is told from a separable one.
struct Tables {
    std::vector<Row> weights;
    std::vector<Row> response;
    // A separable kernel's response along the diagonal; none for a polar one.
    std::vector<Row> diagonal;
    // Kept in printed order without a link to their block, so headings[0] is the weights' heading
    // and headings[1] the response's.
    std::vector<QByteArray> headings;
};

// The blocks: '#' lines kept apart, an empty line between blocks, two numbers a row.
bool Read(const QByteArray& text, Tables& tables) {
    // Points at the vector being filled; each empty line moves it on, from weights to response to
    // diagonal.
    std::vector<Row>* block = &tables.weights;
    const QList<QByteArray> lines = text.split('\n');
    // Splitting text that ends in a newline leaves an empty last piece: "a\n" gives "a" and "".
    // The loop below stops before that piece, or it would count as the start of another block.
    if (lines.isEmpty() || !lines.back().isEmpty()) {
        return false;  // the last row ends with its newline
    }
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty()) {
            // An empty line after the third block would open a fourth, which the format does not
            // have.
            if (block == &tables.diagonal) {
                return false;
            }
            block = block == &tables.weights ? &tables.response : &tables.diagonal;
            continue;
        }
        if (line.startsWith('#')) {
            tables.headings.push_back(line);
            continue;
        }
        // The split keeps empty pieces, so a doubled or trailing space gives more than two and the
        // row is refused.
        const QList<QByteArray> numbers = line.split(' ');
        bool okAt = false;
        bool okValue = false;
        if (numbers.size() != 2) {
            return false;
        }
        // The row is stored before its numbers are checked, so after a false return the tables may
        // hold a bad last row and must not be used.
        block->push_back({numbers[0].toDouble(&okAt), numbers[1].toDouble(&okValue)});
        if (!okAt || !okValue) {
            return false;
        }
    }
    return true;
}

TEST(KernelCommandTest, PrintsTheWeightsOverTheSupportAndTheResponseFromZeroToOne) {
    using kernels::KernelFamily;
    // A count of 0 means that --samples is left out and the default number of rows is expected.
    // The count of 2 leaves just the two ends of each table.
    const struct {
        const char* name;
        kernels::KernelDescription kernel;
        int samples;
    } cases[] = {
        {"lanczos3", kernels::DescribeFamilyKernel(KernelFamily::Lanczos(3)), 13},
        {"cubic:0.3:0.6", kernels::DescribeFamilyKernel(KernelFamily::Cubic(0.3, 0.6)), 9},
        {"spline36", kernels::DescribeFamilyKernel(KernelFamily::Spline36()), 2},
        {"bell", *kernels::FindMethodKernelDescription(4), 17},
        {"nearest", *kernels::FindMethodKernelDescription(0), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList arguments = {QStringLiteral("--kernel"), QString::fromLatin1(c.name)};
        if (c.samples > 0) {
            arguments << QStringLiteral("--samples=%1").arg(c.samples);
        }
        const RenderRun run = RenderProcess::Run(arguments);
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardError.isEmpty());
        EXPECT_TRUE(run.standardOutput.startsWith("# x k(x)\n"));
        EXPECT_TRUE(run.standardOutput.contains("\n\n# f |H(f)|\n"));
        Tables tables;
        ASSERT_TRUE(Read(run.standardOutput, tables)) << run.standardOutput.toStdString();
        const std::size_t samples =
            static_cast<std::size_t>(c.samples > 0 ? c.samples : kernels::kDefaultKernelSamples);
        ASSERT_EQ(samples, tables.weights.size());
        ASSERT_EQ(samples, tables.response.size());
        // The ends are compared exactly, so these supports must survive printing to nine digits.
        // The test over every entry allows a tolerance instead.
        EXPECT_EQ(-c.kernel.support, tables.weights.front().at);
        EXPECT_EQ(c.kernel.support, tables.weights.back().at);
        for (std::size_t i = 0; i < samples; ++i) {
            // The product is a double before the division, so nothing is cut off. For a support of
            // 3 and 13 samples the step is 6 / 12 = 0.5, and i = 6 falls on x = 0.
            const double x = -c.kernel.support + 2.0 * c.kernel.support * i / (samples - 1);
            EXPECT_NEAR(x, tables.weights[i].at, 1e-8 * c.kernel.support);
            // Nine significant digits.
            EXPECT_NEAR(c.kernel.weight(tables.weights[i].at), tables.weights[i].value, 1e-8)
                << "at x = " << tables.weights[i].at;
            // Without the cast both operands are whole numbers and the quotient would be 0 in
            // every row but the last.
            EXPECT_NEAR(static_cast<double>(i) / (samples - 1), tables.response[i].at, 1e-9);
            EXPECT_GE(tables.response[i].value, 0.0);
        }
        EXPECT_EQ(0.0, tables.response.front().at);
        EXPECT_EQ(1.0, tables.response.front().value);
        EXPECT_EQ(1.0, tables.response.back().at);
    }
}

// A separable kernel's response along an axis and along the diagonal, its square at f / sqrt 2;
// a polar kernel's one radial response, the same along every direction.
TEST(KernelCommandTest, SeparableKernelsPrintBothDirectionsAndPolarOnesTheRadialResponse) {
    // The ASSERT macros return without a value and so cannot stand in a lambda that returns
    // tables. The callers therefore assert the sizes they need before they index.
    const auto run = [](const char* name) {
        const RenderRun r =
            RenderProcess::Run({QStringLiteral("--kernel"), QString::fromLatin1(name),
                                QStringLiteral("--samples=21")});
        EXPECT_EQ(0, r.exitCode) << r.standardError.toStdString();
        Tables tables;
        EXPECT_TRUE(Read(r.standardOutput, tables)) << r.standardOutput.toStdString();
        return tables;
    };
    const Tables lanczos = run("lanczos3");
    ASSERT_EQ(21u, lanczos.diagonal.size());
    ASSERT_EQ(3u, lanczos.headings.size());
    EXPECT_EQ("# f |H(f)|", lanczos.headings[1]);
    EXPECT_EQ("# f |H(f / sqrt 2, f / sqrt 2)|", lanczos.headings[2]);
    const CFrequencyResponse line(kernels::DescribeFamilyKernel(kernels::KernelFamily::Lanczos(3)));
    double differ = 0.0;
    for (std::size_t i = 0; i < 21; ++i) {
        const double f = lanczos.diagonal[i].at;
        // On the diagonal both axes see f / sqrt 2, and a separable response is the product of the
        // two, hence the square. At f = 1 each axis is read at about 0.7071.
        const double h = line.At(f / std::sqrt(2.0));
        EXPECT_NEAR(h * h, lanczos.diagonal[i].value, 1e-8) << f;
        // Keeps the largest gap between the diagonal and the axis at the same row. If the program
        // printed one table twice, it would stay 0 and fail the check below.
        differ = std::max(differ, std::abs(lanczos.diagonal[i].value - lanczos.response[i].value));
    }
    EXPECT_GT(differ, 0.1) << "a separable kernel is anisotropic";
    const Tables polar = run("ewa_lanczos");
    EXPECT_TRUE(polar.diagonal.empty());
    ASSERT_EQ(2u, polar.headings.size());
    EXPECT_EQ("# rho |H(rho)|", polar.headings[1]);
    const kernels::KernelDescription ewa =
        kernels::DescribeFamilyKernel(*kernels::ParseKernelName("ewa_lanczos").kernel);
    const CRadialResponse radial(ewa);
    for (const Row& row : polar.response) {
        // The table holds magnitudes, so the sign of the radial response is dropped before
        // comparing.
        EXPECT_NEAR(std::abs(radial.At(row.at)), row.value, 1e-8) << row.at;
    }
}

// The family's cubic with the B-spline's parameters has the B-spline's tables, to the digit.
TEST(KernelCommandTest, TheFamilysBSplineHasTheFixedMethodsTables) {
    const RenderRun fixed = RenderProcess::Run({QStringLiteral("--kernel=bspline")});
    const RenderRun family = RenderProcess::Run({QStringLiteral("--kernel=cubic:1:0")});
    ASSERT_EQ(0, fixed.exitCode);
    ASSERT_EQ(0, family.exitCode);
    // The whole output is compared, headings included, so nothing printed may depend on which of
    // the two names was given.
    EXPECT_EQ(fixed.standardOutput, family.standardOutput);
}

// Every entry of the kernel table prints its curve, over its own support; a blurred one over the
// blurred support.
TEST(KernelCommandTest, EveryEntryPrintsItsTables) {
    for (const kernels::KernelEntry& entry : kernels::KernelTable()) {
        std::string name = entry.name;
        MethodParse parse = ParseMethod(name);
        // An entry whose parameters must be given does not parse by its bare name. A kernel built
        // from the entry supplies a full name, which replaces both the name and the failed parse.
        if (entry.parametersRequired) {
            name = kernels::KernelFamily::FromEntry(entry)->Name();
            parse = ParseMethod(name);
        }
        ASSERT_TRUE(parse.method.has_value()) << name << ": " << parse.error;
        for (const bool blurred : {false, true}) {
            SCOPED_TRACE(name + (blurred ? " blurred" : ""));
            QStringList arguments = {QStringLiteral("--kernel"), QString::fromStdString(name),
                                     QStringLiteral("--samples=11")};
            MethodChoice method = *parse.method;
            if (blurred) {
                // Fixed methods take no blur: the program refuses --blur when no method named is
                // of the family, so they run once only.
                if (!method.IsFamily()) {
                    continue;
                }
                arguments << QStringLiteral("--blur=1.25");
                // The blur goes into the expected kernel too, so the first row is compared with
                // the blurred support.
                method = MethodChoice(method.Kernel().WithBlur(1.25));
            }
            const kernels::KernelDescription kernel = method.Description();
            const RenderRun run = RenderProcess::Run(arguments);
            ASSERT_EQ(0, run.exitCode) << run.standardError.toStdString();
            Tables tables;
            ASSERT_TRUE(Read(run.standardOutput, tables));
            ASSERT_EQ(11u, tables.weights.size());
            EXPECT_NEAR(-kernel.support, tables.weights.front().at, 1e-8 * kernel.support);
            // Nine significant digits: within half a unit of the ninth, 5e-10 below 1, and what
            // the ninth digit of x moves the weight by where x is not a round number (a support
            // of 3.2383...).
            for (const Row& row : tables.weights) {
                const double weight = kernel.weight(row.at);
                const double dx = 5e-9 * std::max(1.0, std::abs(row.at));
                // Half the change over an interval of 2 dx is about what an error of dx in x does
                // to the weight. At x = 3, dx is 1.5e-8, and a slope of 1 there adds 1.5e-8 to the
                // tolerance.
                const double slope =
                    std::abs(kernel.weight(row.at + dx) - kernel.weight(row.at - dx)) / 2.0;
                EXPECT_NEAR(weight, row.value, (std::abs(weight) < 1.0 ? 5.1e-10 : 5.1e-9) + slope)
                    << "at x = " << row.at;
            }
        }
    }
}

}  // namespace
