// Turns the user guide (Markdown) into the PDF that the program's README button opens.
//   make_guide_pdf docs/user-guide.md build/Kurslyn-for-Windows-README.pdf
// Needs no display: without a platform chosen it uses the offscreen one.
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPair>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextStream>
#include <QUrl>

#include <algorithm>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    if (argc != 3) {
        std::fprintf(stderr, "usage: make_guide_pdf GUIDE.md OUTPUT.pdf\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QFile source(input);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "make_guide_pdf: cannot read %s: %s\n", argv[1], qPrintable(source.errorString()));
        return 1;
    }
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument document;
    QFont font(QStringLiteral("Carlito"));
    font.setPointSizeF(10.5);
    // Without shaping the font's ligatures ("ti", "tt", "fi", "ff") are not used: the PDF
    // names a ligature by one character only, so "settings" could not be searched or copied.
    font.setStyleStrategy(QFont::PreferNoShaping);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setDefaultStyleSheet(QString());
    // Pictures are named relative to the guide's folder.
    document.setBaseUrl(QUrl::fromLocalFile(QFileInfo(input).absolutePath() + QLatin1Char('/')));
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    if (document.isEmpty()) {
        std::fprintf(stderr, "make_guide_pdf: %s is empty\n", argv[1]);
        return 1;
    }
    // A4 with margins; the printed text is laid out in points.
    const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 18, 20, 18), QPageLayout::Millimeter);
    const double TextWidth = page.paintRect(QPageLayout::Point).width();

    // Pictures at most as wide as the text. A picture that cannot be read is left out
    // with a warning: the guide is still made.
    QList<QPair<int, int>> missingPictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || !fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            const QUrl name(picture.name());
            const QImage image(document.baseUrl().resolved(name).toLocalFile());
            if (image.isNull()) {
                std::fprintf(stderr, "make_guide_pdf: warning: cannot read the picture %s; left out\n", qPrintable(picture.name()));
                missingPictures.prepend({fragment.position(), fragment.length()});
                continue;
            }
            // Kept with the document, so the printed copy has it too.
            document.addResource(QTextDocument::ImageResource, name, image);
            const double width = std::min<double>(TextWidth, image.width());
            picture.setWidth(width);
            picture.setHeight(width * image.height() / image.width());
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(picture);
        }
    }
    for (const auto& [position, length] : missingPictures) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    // Code and file names come in a fixed font that runs wider than the text font:
    // a smaller size matches them to the text around them.
    QList<QPair<int, int>> codeRanges;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            if (format.fontFixedPitch() || format.fontFamilies().toStringList().contains(QStringLiteral("monospace")))
                codeRanges.append({fragment.position(), fragment.length()});
        }
    }
    for (const auto& [position, length] : codeRanges) {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        QTextCharFormat smaller;
        smaller.setFontPointSize(8.5);
        cursor.mergeCharFormat(smaller);
    }

    // Written to a temporary name and renamed at the end: a failed run leaves no half file.
    const QString partial = output + QStringLiteral(".part");
    QFile::remove(partial);
    {
        QPdfWriter writer(partial);
        writer.setTitle(QStringLiteral("Kurslyn user guide"));
        writer.setCreator(QStringLiteral("Kurslyn"));
        writer.setResolution(300);
        writer.setPageLayout(page);
        document.print(&writer);
    }
    if (QFileInfo(partial).size() == 0) {
        std::fprintf(stderr, "make_guide_pdf: could not write %s\n", qPrintable(partial));
        QFile::remove(partial);
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        std::fprintf(stderr, "make_guide_pdf: could not write %s\n", argv[2]);
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
