/*
 * Carries out two runs and hands back an Outcome instead of printing: one saves a test pattern,
 * the other reads a resized pattern, identifies what resized it and formats the findings. Each
 * stops at the first step that fails, and Failed wraps the reason in status 1 and a line for
 * standard error. An Outcome made here never has text in both output and error.
 */
#include "IdentifyCommand.h"

#include "IdentificationText.h"
#include "KernelIdentification.h"
#include "PatternFiles.h"
#include "PictureMessage.h"

namespace IdentifyCommand {

namespace {

constexpr int kExitFailure = 1;

Outcome Failed(const QString& message) {
    return {kExitFailure, {}, QStringLiteral("texelscope-render: ") + message + QLatin1Char('\n')};
}

}  // namespace

// Here options.picture names the file to write, not one to read. Save reports through its string:
// empty means written, and then the Outcome is the default one, status 0 and silent.
Outcome MakePattern(const RenderOptions& options) {
    const QString why = PatternFiles::Save(options.pattern, options.picture);
    if (!why.isEmpty()) {
        return Failed(QStringLiteral("the pattern could not be written to %1: %2")
                          .arg(PictureMessage::Escaped(options.picture), why));
    }
    return {};
}

Outcome Identify(const RenderOptions& options) {
    QString why;
    const identify::GreyPicture picture = PatternFiles::ReadStored(options.picture, why);
    // A picture without values is the sign that reading failed; `why` then holds the reason.
    // Identification must not start before this test.
    if (picture.values.empty()) {
        return Failed(QStringLiteral("%1 could not be read: %2")
                          .arg(PictureMessage::Escaped(options.picture), why));
    }
    std::string error;
    const std::optional<identify::Identification> found = identify::Identify(picture, error);
    if (!found) {
        return Failed(PictureMessage::Escaped(options.picture) + QStringLiteral(": ") +
                      QString::fromStdString(error));
    }
    identify::TextRequest request;
    // The two format enums are separate types, matched name by name. A format added to
    // RenderOptions needs a case here, or the request keeps the format it was constructed with.
    switch (options.format) {
        case RenderOptions::Format::Table:
            request.format = identify::TextFormat::Table;
            break;
        case RenderOptions::Format::Csv:
            request.format = identify::TextFormat::Csv;
            break;
        case RenderOptions::Format::Json:
            request.format = identify::TextFormat::Json;
            break;
    }
    request.withSamples = options.identifySamples;
    request.samples = options.samples;
    return {0, QString::fromStdString(identify::FormatIdentification(*found, request)), {}};
}

}  // namespace IdentifyCommand
