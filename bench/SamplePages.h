/*
 * Builds each RTF page once and keeps it in a function-local static, so every benchmark reads the
 * same bytes without building them again. The text page repeats one styled paragraph, with a table
 * now and then, until it passes 10 MB. The picture page appends random-noise images as hex until
 * their encoded bytes reach 20 MB.
 */
#pragma once

// The two large pages the rich-text benchmarks read: about 10 MB of formatted text with
// tables, and a page holding about 20 MB of photographs.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRandomGenerator>

namespace hl::bench {

inline QByteArray textPage() {
    // The lambda runs only on the first call; later calls return the cached bytes.
    static const QByteArray page = [] {
        QByteArray rtf =
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil "
            "Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue160;}\n";
        int n = 0;
        // The size is checked before each paragraph, so the page ends past 10 MB by at most one
        // paragraph and one table.
        while (rtf.size() < 10 * 1024 * 1024) {
            rtf += "\\pard\\plain\\ql\\sa120 {\\f0\\fs20 Paragraph ";
            rtf += QByteArray::number(++n);
            rtf += ": the quick brown fox jumps over the lazy dog, again and again, and }"
                   "{\\b\\f0\\fs20 bold words }{\\i\\f1\\fs24\\cf1 in italic red }"
                   "{\\f0\\fs20 with "
                   "\\u1055\\'3f\\u1088\\'3f\\u1080\\'3f\\u1074\\'3f\\u1077\\'3f\\u1090\\'3f "
                   "and \\u954\\'3f\\u945\\'3f\\u955\\'3f\\u951\\'3f more text to fill a "
                   "line.}\\par\n";
            // After every 50th paragraph (50, 100, ...) comes a table of two rows with three cells
            // each.
            if (n % 50 == 0)
                rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl{one}"
                       "\\cell{two}"
                       "\\cell{three}"
                       "\\cell\\row\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\\pard"
                       "\\intbl{four}\\cell{five}\\cell{six}\\cell\\row\n";
        }
        // Closes the group that begins with {\rtf1.
        rtf += "}";
        return rtf;
    }();
    return page;
}

inline QByteArray picturePage() {
    static const QByteArray page = [] {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard Pictures:\\par\n";
        // The fixed seed gives the same pixels, and so the same page, on every run.
        QRandomGenerator random(42);
        qsizetype pictureBytes = 0;
        // Only the encoded image bytes are counted, and hex doubles them, so the finished page is
        // over 40 MB.
        for (int i = 0; pictureBytes < 20 * 1024 * 1024; ++i) {
            QImage image(640, 480, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x)
                    line[x] = random.generate() | 0xFF000000u;
            }
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            // Even pictures are PNG at the default setting (-1), odd ones JPEG at quality 95.
            image.save(&buffer, i % 2 ? "JPEG" : "PNG", i % 2 ? 95 : -1);
            pictureBytes += data.size();
            rtf += i % 2 ? "{\\pict\\jpegblip" : "{\\pict\\pngblip";
            rtf += "\\picw640\\pich480\\picwgoal9600\\pichgoal7200\n";
            const QByteArray hex = data.toHex();
            // The hex is written in lines of 128 characters.
            for (qsizetype at = 0; at < hex.size(); at += 128)
                rtf += hex.mid(at, 128) + '\n';
            rtf += "}\\par\n";
        }
        rtf += "}";
        return rtf;
    }();
    return page;
}

} // namespace hl::bench
