/*
 * Shows one picture in a fixed, framed square and keeps the source text apart from the image shown
 * for it.
 */
#include "PictureBox.h"

#include <QMouseEvent>
#include <QPixmap>

namespace {
constexpr int Side = 110;
}

PictureBox::PictureBox(const QString &name, QWidget *parent) : QLabel(parent) {
    setObjectName(name);
    setFixedSize(Side, Side);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    setToolTip(QStringLiteral("左键：选择本地图片；右键：输入网络图片地址"));
}

void PictureBox::setSource(const QString &source) {
    m_source = source;
    // Dropping the image and the pixmap makes hasPicture false until showPicture is called; the
    // tooltip shows the source, or the usage hint when there is none.
    m_image = QImage();
    QLabel::clear();
    setToolTip(source.isEmpty() ? QStringLiteral("左键：选择本地图片；右键：输入网络图片地址") : source);
}

void PictureBox::showPicture(const QImage &image) {
    m_image = image;
    // Scaled to fit 4 pixels inside the side, leaving room for the frame, with its proportions
    // kept.
    setPixmap(QPixmap::fromImage(image.scaled(Side - 4, Side - 4, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void PictureBox::clear() {
    setSource(QString());
}

void PictureBox::mousePressEvent(QMouseEvent *event) {
    // The signal goes out before the label's own handling of the press.
    emit pressed(event->button());
    QLabel::mousePressEvent(event);
}
