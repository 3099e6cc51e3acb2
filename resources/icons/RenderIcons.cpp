// Renders texelscope.svg into the PNG sizes the program and its packages use. Run through
// render-icons.sh; not part of the build.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdio>

// Returns 2 for wrong arguments and 1 for a file that cannot be read or written. The first failed
// size ends the run, and smaller icons saved before it stay on disk.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: RenderIcons SVG OUTPUT-DIRECTORY\n");
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "RenderIcons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, which would show through wherever the drawing
        // leaves the background open.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
        // Painting must be finished before the image is converted and saved.
        painter.end();
        const QString path =
            QStringLiteral("%1/texelscope-%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // Painting blends in premultiplied alpha, while PNG stores straight alpha.
        if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            std::fprintf(stderr, "RenderIcons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
