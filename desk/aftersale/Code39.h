#pragma once

#include <QImage>
#include <QString>

// A Code 39 barcode drawn by the barcode library: black bars on white with a quiet zone, no text.
namespace Code39 {

// Empty when the text has characters Code 39 cannot carry (it takes A-Z, 0-9, blank and - . $ / + %).
QImage image(const QString &text, int height = 80);

} // namespace Code39
