#include "Code39.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QRegularExpression>

#include <exception>

QImage Code39::image(const QString &text, int height) {
    static const QRegularExpression carried(QStringLiteral("^[A-Z0-9 .$/+%-]{1,80}$"));
    if (!carried.match(text).hasMatch()) {
        return {};
    }
    ZXing::BitMatrix bars;
    try {
        // Width 0: the library's own module size, one pixel a module, plus a quiet zone.
        bars = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code39).setMargin(10).encode(text.toStdWString(), 0, 1);
    } catch (const std::exception &) {
        return {};
    }
    // Three pixels a module keep the narrow bars readable once printed.
    constexpr int Scale = 3;
    QImage out(bars.width() * Scale, height, QImage::Format_Grayscale8);
    out.fill(Qt::white);
    for (int x = 0; x < bars.width(); ++x) {
        if (bars.get(x, 0)) {
            for (int y = 0; y < height; ++y) {
                uchar *line = out.scanLine(y);
                for (int s = 0; s < Scale; ++s) {
                    line[x * Scale + s] = 0;
                }
            }
        }
    }
    return out;
}
