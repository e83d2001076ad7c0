#pragma once
#include <QString>
#include <QWidget>

// A flat panel framed by up to two one-line bevels (outer at the edge, inner inside it),
// each raised (light above and left, dark below and right) or lowered; an optional caption
// is drawn centred.
class BevelPanel : public QWidget {
public:
    enum class Bevel { None, Raised, Lowered };

    BevelPanel(Bevel inner, Bevel outer, int bevelWidth, QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return caption_; }
    // Width of the frame drawn by the bevels on each side, in pixels.
    int frameWidth() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Bevel inner_;
    Bevel outer_;
    int bevelWidth_;
    QString caption_;
};
