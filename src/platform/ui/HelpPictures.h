#pragma once
// The pictures of a help page, drawn from what the viewer's document answers
// for them and nothing else. Qt's own handler loads a picture from the disk
// by the name the page gives whenever the answer is not a picture (a name
// asked first as a style sheet, say); this one draws a blank instead.
#include <QImage>
#include <QObject>
#include <QTextObjectInterface>

class CHelpPictures : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* doc, int posInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int posInDocument,
                    const QTextFormat& format) override;

private:
    static QImage Picture(QTextDocument* doc, const QTextFormat& format);
};
