// The vertical label on its own: transposed size hints and text painted reading downwards.
#include <QtTest>

#include <QImage>

#include "qtest_main.h"
#include "vertical_label.h"
#include "viewer_fixtures.h"

class TestVerticalLabel : public QObject {
    Q_OBJECT
private slots:
    void sizeHintsAreTransposed();
    void paintsTheTextTurned();
};

void TestVerticalLabel::sizeHintsAreTransposed()
{
    // The empty string is included because a label without text still has a size hint to
    // transpose.
    for (const QString& text : {QStringLiteral("Strength"), QStringLiteral("Nodal global efficiency"), QString()}) {
        VerticalLabel vertical(text);
        QLabel plain(text);
        QCOMPARE(vertical.sizeHint(), plain.sizeHint().transposed());
        QCOMPARE(vertical.minimumSizeHint(), plain.minimumSizeHint().transposed());
    }
    VerticalLabel empty;
    QCOMPARE(empty.sizeHint(), QLabel().sizeHint().transposed());
}

void TestVerticalLabel::paintsTheTextTurned()
{
    VerticalLabel label(QStringLiteral("Eigenvector centrality"));
    // The label is never shown, so no layout sizes it; it gets its own hint before rendering.
    label.resize(label.sizeHint());
    QImage image(label.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. The white fill lets the threshold below separate dark
    // text from background.
    image.fill(Qt::white);
    label.render(&image);

    // The ink of the text: a band along the left edge, as tall as the text is wide.
    QRect ink;
    // Uniting one-pixel rectangles grows `ink` to the bounding box of the dark pixels.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    QVERIFY(!ink.isEmpty());
    const int textWidth = label.fontMetrics().horizontalAdvance(label.text());
    // The ink may be a little shorter than the advance width, which includes space beside the
    // glyphs, but never longer. Unturned text would fail, being far too low.
    QVERIFY2(ink.height() > textWidth * 0.8 && ink.height() <= textWidth,
             qPrintable(QStringLiteral("ink %1 x %2").arg(ink.width()).arg(ink.height())));
    QVERIFY(ink.width() <= label.fontMetrics().height());
    QVERIFY(ink.left() < 4);
    QVERIFY(image.save(viewer_fixtures::grabFolder() + QStringLiteral("/vertical_label.png")));
}

PLEXARA_QTEST_MAIN(TestVerticalLabel)
#include "test_vertical_label.moc"
