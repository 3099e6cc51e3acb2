/*
 * Measures the report card of the methods for the picture in the scene and returns it as text. The
 * picture is read back once, and both the CPU measurements and the round trip work from that copy.
 * Their results are merged into one set of rows before formatting, and a failure at either checked
 * step returns early with `text` empty.
 */
#include "ReportRun.h"

#include "CReportCard.h"
#include "CRoundTripScore.h"
#include "ReportFormat.h"

ReportOutcome RunReport(CHeadlessScene& scene, const RenderOptions& options) {
    ReportOutcome outcome;
    const auto lookup = [&scene](const char* name) {
        return scene.Setup().ResolveEntryPoint(name);
    };
    // Read back from the texture, so that the card is of what the methods are given to draw.
    RoundTrip::Picture picture;
    if (!CRoundTripScore::ReadTexture(lookup, scene.Texture(), scene.ImageWidth(),
                                      scene.ImageHeight(), picture)) {
        outcome.failure = QStringLiteral("the picture could not be read back from the texture");
        return outcome;
    }
    CReportCard card(options.reportMethods);
    card.SetRotations(options.rotations);
    CRoundTripScore score(lookup);
    score.SetMethods(options.reportMethods);
    // Both measurements get the same method list, so scores and rows describe the same methods.
    // Only factors that fit the picture are run.
    const CRoundTripScore::Outcome trip = score.Run(picture, CReportCard::FittingFactors(picture));
    std::vector<ReportRow> rows = card.MeasureOnCpu(picture);
    if (!CReportCard::AddRoundTrip(rows, trip)) {
        outcome.failure =
            QStringLiteral("the round trip failed: ") + QString::fromStdString(trip.failure);
        return outcome;
    }
    outcome.text = ReportFormat::Rows(options.picture, rows, options.format);
    return outcome;
}
