#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

// One of the editor's four pictures: the source the record keeps (a local path or an http(s)
// address) and the picture shown for it. A source whose picture cannot be read stays, unshown.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(const QString &name, QWidget *parent = nullptr);

    QString source() const { return m_source; }
    // A new source empties the box until its picture is shown.
    void setSource(const QString &source);
    void showPicture(const QImage &image);
    bool hasPicture() const { return !m_image.isNull(); }
    // 删除: no source, no picture.
    void clear();

signals:
    void pressed(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_source;
    QImage m_image;
};
