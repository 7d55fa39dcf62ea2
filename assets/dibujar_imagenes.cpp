// Draws the app's built-in images once; the results are committed beside this file.
//   g++ -std=c++20 -fPIC dibujar_imagenes.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/dibujar
//   QT_QPA_PLATFORM=offscreen /tmp/dibujar assets/
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {
// Plain values, so they can exist before main() creates the application; fonts need it, which is
// why letra() builds one per call.
const QColor kNavy(0x0A, 0x1F, 0x3C), kCoral(0xF0, 0x56, 0x4C), kCielo(0xA9, 0xC7, 0xFF);

// px is in pixels, not points, so the text keeps its size in the fixed layouts whatever resolution
// the platform reports. Where the family is not installed Qt substitutes another, and the widths
// change with it.
QFont letra(int px, int peso, double espacio = 0) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(px);
    f.setWeight(QFont::Weight(peso));
    f.setLetterSpacing(QFont::AbsoluteSpacing, espacio);
    return f;
}

// The mark: a hexagonal resin pellet with a mould-cavity notch.
void marca(QPainter& p, QPointF c, double r, const QColor& cuerpo, const QColor& hueco) {
    // Image y grows downwards, so starting at -90 degrees puts the first corner at the top: for c
    // = (96, 84.5) and r = 58 it is (96, 26.5), and the next, at -30 degrees, about (146.2, 55.5).
    QPainterPath hex;
    for (int i = 0; i < 6; ++i) {
        const double a = (60.0 * i - 90) * M_PI / 180;
        const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i == 0 ? hex.moveTo(q) : hex.lineTo(q);
    }
    hex.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(cuerpo);
    p.drawPath(hex);
    // The cavity is painted over the body, not cut out of it, so hueco has to match the ground
    // behind the mark. The bar reaches 0.9 r to the right while the hexagon's flat side lies at
    // 0.866 r, so it crosses the edge: at r = 58, 52.2 against 50.2.
    p.setBrush(hueco);
    p.drawEllipse(c, r * 0.42, r * 0.42);
    p.setBrush(cuerpo);
    p.drawRect(QRectF(c.x(), c.y() - r * 0.14, r * 0.9, r * 0.28));
    p.drawEllipse(c, r * 0.18, r * 0.18);
}

void palabra(QPainter& p, double x, const QColor& principal, const QColor& secundaria) {
    p.setPen(principal);
    p.setFont(letra(84, 800, 6));
    p.drawText(QPointF(x, 98), QStringLiteral("CORVANE"));
    p.setPen(secundaria);
    p.setFont(letra(27, 600, 9));
    p.drawText(QPointF(x + 4, 138), QStringLiteral("INJECTION MOLDING"));
}

QImage logo() {  // transparent corners; reads on dark screens and on white paper alike
    QImage im(867, 169, QImage::Format_RGBA8888);
    // A new QImage holds uninitialised pixels; without this the corners outside the rounded panel
    // would show them.
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 867, 169);
    g.setColorAt(0, kNavy);
    g.setColorAt(1, QColor(0x16, 0x33, 0x5C));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, 863, 165), 34, 34);
    marca(p, QPointF(96, 84.5), 58, kCoral, kNavy);
    palabra(p, 184, Qt::white, kCielo);
    return im;
}

QImage logoLogin() {  // on the light sign-in background
    // No alpha channel, as JPEG cannot store one; the white ground is painted in instead.
    QImage im(867, 169, QImage::Format_RGB32);
    im.fill(Qt::white);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    marca(p, QPointF(96, 84.5), 58, kNavy, Qt::white);
    palabra(p, 184, kNavy, kCoral);
    p.fillRect(QRectF(188, 150, 120, 5), kCoral);
    return im;
}

QImage planta() {  // the plant at dusk: moulding hall, resin silos, lit windows
    const int W = 1200, H = 1217;
    QImage im(W, H, QImage::Format_RGB32);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    // Shapes are painted back to front, so the order of the blocks below is part of the picture.
    // This gradient ends near y = 754 and its last colour carries on below, so the fill covers the
    // whole image and no im.fill() is needed.
    QLinearGradient cielo(0, 0, 0, H * 0.62);
    cielo.setColorAt(0, QColor(0x0B, 0x1A, 0x33));
    cielo.setColorAt(0.55, QColor(0x2C, 0x4A, 0x7A));
    cielo.setColorAt(1, QColor(0xF2, 0x9E, 0x7A));
    p.fillRect(0, 0, W, H, cielo);
    // A fixed seed gives the same sequence on each run. The hall's windows draw from this
    // generator after the stars, so changing the number of draws here also changes which windows
    // are lit.
    QRandomGenerator rng(20261221);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 140; ++i) {  // stars
        p.setBrush(QColor(255, 255, 255, 60 + int(rng.bounded(150))));
        const double r = 0.8 + rng.bounded(1.6);
        p.drawEllipse(QPointF(rng.bounded(W), rng.bounded(H * 0.35)), r, r);
    }
    // Fades to zero alpha at 260 pixels, the ellipse's own radius, so the glow has no visible rim.
    // The ground later covers the part below the horizon.
    QRadialGradient sol(QPointF(W * 0.78, H * 0.6), 260);
    sol.setColorAt(0, QColor(255, 214, 160, 230));
    sol.setColorAt(1, QColor(255, 214, 160, 0));
    p.setBrush(sol);
    p.drawEllipse(QPointF(W * 0.78, H * 0.6), 260, 260);

    const double suelo = H * 0.74;
    // Far hills
    QPainterPath colinas;
    colinas.moveTo(0, suelo);
    // 1200 is a multiple of 40, so the last point falls on the right edge. The two waves add up to
    // at most 65 either way, which keeps the ridge 5 to 135 pixels above suelo.
    for (int x = 0; x <= W; x += 40) colinas.lineTo(x, suelo - 70 - 40 * std::sin(x / 170.0) - 25 * std::sin(x / 61.0));
    colinas.lineTo(W, suelo);
    colinas.closeSubpath();
    p.setBrush(QColor(0x1E, 0x2F, 0x4D));
    p.drawPath(colinas);

    // Resin silos with their conveying pipe
    for (int i = 0; i < 4; ++i) {
        // alto alternates between 360 and 400, measured from the ground: the lowest 60 pixels are
        // the cone (48) and the legs (12), so the cylinder is alto - 60 tall. The fourth silo ends
        // at x = 465, just short of the hall at 470.
        const double x = 70 + i * 105, alto = 360 + (i % 2) * 40;
        QLinearGradient m(x, 0, x + 80, 0);
        m.setColorAt(0, QColor(0x9A, 0xA8, 0xBC));
        m.setColorAt(0.45, QColor(0xE4, 0xEA, 0xF2));
        m.setColorAt(1, QColor(0x6E, 0x7C, 0x92));
        p.setBrush(m);
        p.drawRect(QRectF(x, suelo - alto, 80, alto - 60));
        p.drawEllipse(QRectF(x, suelo - alto - 22, 80, 44));
        QPainterPath cono;
        cono.moveTo(x, suelo - 60);
        cono.lineTo(x + 80, suelo - 60);
        cono.lineTo(x + 48, suelo - 12);
        cono.lineTo(x + 32, suelo - 12);
        cono.closeSubpath();
        p.drawPath(cono);
        p.setBrush(kCoral);
        p.drawRect(QRectF(x, suelo - alto + 40, 80, 14));
        p.setBrush(QColor(0x4A, 0x57, 0x6B));
        p.drawRect(QRectF(x + 8, suelo - 12, 6, 12));
        p.drawRect(QRectF(x + 66, suelo - 12, 6, 12));
    }
    p.setPen(QPen(QColor(0xC9, 0xD3, 0xE0), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The pipe is an open path drawn with the pen alone; with a brush still set, drawPath would
    // also fill the area it encloses. The pen goes back to none afterwards, or the shapes below
    // would get outlines.
    p.setBrush(Qt::NoBrush);
    QPainterPath tubo;
    tubo.moveTo(110, suelo - 400);
    tubo.lineTo(110, suelo - 430);
    tubo.lineTo(520, suelo - 430);
    tubo.lineTo(520, suelo - 330);
    p.drawPath(tubo);
    p.setPen(Qt::NoPen);

    // Moulding hall with a sawtooth roof
    const double x0 = 470, x1 = 1160, techo = suelo - 330;
    p.setBrush(QColor(0x22, 0x3A, 0x5E));
    p.drawRect(QRectF(x0, techo, x1 - x0, suelo - techo));
    p.setBrush(QColor(0x16, 0x28, 0x3D));
    const int dientes = 6;
    const double ancho = (x1 - x0) / dientes;
    for (int i = 0; i < dientes; ++i) {
        QPainterPath d;
        d.moveTo(x0 + i * ancho, techo);
        d.lineTo(x0 + i * ancho, techo - 70);
        d.lineTo(x0 + (i + 1) * ancho, techo);
        d.closeSubpath();
        p.drawPath(d);
        p.setBrush(QColor(0xFF, 0xD2, 0x8A));
        p.drawRect(QRectF(x0 + i * ancho + 4, techo - 62, 10, 58));
        // Back to the roof colour, or the next tooth would be filled with the light of this one's
        // window.
        p.setBrush(QColor(0x16, 0x28, 0x3D));
    }
    // Rows of lit windows and the loading door
    for (int fila = 0; fila < 2; ++fila)
        for (int c = 0; c < 9; ++c) {
            const bool luz = rng.bounded(10) < 8;
            p.setBrush(luz ? QColor(0xFF, 0xC9, 0x6B) : QColor(0x33, 0x4D, 0x75));
            p.drawRect(QRectF(x0 + 30 + c * 72, techo + 40 + fila * 90, 48, 56));
        }
    p.setBrush(QColor(0x55, 0x66, 0x80));
    p.drawRect(QRectF(x0 + 60, suelo - 120, 150, 120));
    p.setBrush(QColor(0x44, 0x55, 0x6E));
    for (int k = 0; k < 6; ++k) p.drawRect(QRectF(x0 + 60, suelo - 120 + k * 20, 150, 3));
    // Sign
    p.setBrush(kCoral);
    p.drawRoundedRect(QRectF(x0 + 300, techo + 230, 300, 60), 8, 8);
    p.setPen(Qt::white);
    p.setFont(letra(34, 800, 4));
    p.drawText(QRectF(x0 + 300, techo + 230, 300, 60), Qt::AlignCenter, QStringLiteral("CORVANE"));
    p.setPen(Qt::NoPen);
    // Chimney with steam
    p.setBrush(QColor(0x3A, 0x4A, 0x62));
    p.drawRect(QRectF(1060, techo - 200, 40, 130));
    for (int k = 0; k < 5; ++k) {
        // Alpha falls from 120 to 40 over the five puffs; an eighth would take it below zero,
        // which is not a valid colour.
        p.setBrush(QColor(230, 235, 245, 120 - k * 20));
        p.drawEllipse(QPointF(1080 + k * 26, techo - 220 - k * 40), 26 + k * 8, 22 + k * 6);
    }

    // Ground, yard lines, a truck
    QLinearGradient tierra(0, suelo, 0, H);
    tierra.setColorAt(0, QColor(0x2A, 0x33, 0x40));
    tierra.setColorAt(1, QColor(0x12, 0x17, 0x1F));
    p.setBrush(tierra);
    p.drawRect(QRectF(0, suelo, W, H - suelo));
    p.setBrush(QColor(0xE8, 0xC5, 0x4A));
    for (int k = 0; k < 10; ++k) p.drawRect(QRectF(40 + k * 120, suelo + 150, 70, 8));
    p.setBrush(QColor(0xDD, 0xE3, 0xEC));
    p.drawRect(QRectF(150, suelo + 40, 260, 90));
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(410, suelo + 60, 90, 70), 10, 10);
    p.setBrush(kCielo);
    p.drawRect(QRectF(430, suelo + 70, 50, 26));
    p.setBrush(QColor(0x10, 0x10, 0x14));
    for (double x : {200.0, 340.0, 460.0}) p.drawEllipse(QPointF(x, suelo + 132), 22, 22);
    p.setPen(kNavy);
    p.setFont(letra(30, 800, 3));
    p.drawText(QRectF(150, suelo + 40, 260, 90), Qt::AlignCenter, QStringLiteral("RESIN"));
    return im;
}
// Small glyphs of the style sheet: the tick of a check box and the arrow of a drop-down.
QImage tick() {
    QImage im(36, 36, QImage::Format_RGBA8888);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x08, 0x30, 0x5F), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(8, 19), QPointF(15, 26), QPointF(28, 11)}));
    return im;
}

QImage flecha() {
    QImage im(24, 24, QImage::Format_RGBA8888);
    im.fill(Qt::transparent);
    QPainter p(&im);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC4, 0xC6, 0xCF));
    p.drawPolygon(QPolygonF({QPointF(5, 9), QPointF(19, 9), QPointF(12, 16)}));
    return im;
}
}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/" : QString();
    bool ok = logo().save(dir + "logo.png", "PNG");
    // save() stands before "&& ok" so that it runs even after an earlier failure: the other images
    // are still written, and the exit status is 1 if one or more failed.
    ok = logoLogin().save(dir + "logo_login.jpg", "JPEG", 90) && ok;
    ok = planta().save(dir + "planta.jpg", "JPEG", 85) && ok;
    ok = tick().save(dir + "tick.png", "PNG") && ok;
    ok = flecha().save(dir + "flecha_abajo.png", "PNG") && ok;
    return ok ? 0 : 1;
}
