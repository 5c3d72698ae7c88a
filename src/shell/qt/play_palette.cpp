/*
 * Shows PlayPaletteModel on screen and feeds it time, pointer and clicks. present() opens or moves
 * the panel and starts the timer; each step() ticks the model, redraws if it asks for that and
 * switches mouse input on or off. A press is remembered in pressed_ until its release, when the
 * model decides whether a choice was made. redraw() paints the whole picture anew from the model's
 * state.
 */
#include "shell/qt/play_palette.h"

#include <QFont>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "art/canvas.h"
#include "model/math.h"

namespace quillbox::shell {

namespace {

// The view need not end in a null character, so its length is passed along.
QString text(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The choices are drawn, not widgets: their titles are the panel's accessible text.
QString describe(const PetSkin::Playbook& book) {
    return text(PlayPaletteModel::title(0, book)) + " " + text(PlayPaletteModel::title(1, book)) + " " +
           text(PlayPaletteModel::title(2, book));
}

}  // namespace

PaletteEnvironment PaletteEnvironment::of(platform::DesktopServices& services) {
    // The functions keep this pointer, so the services must outlive the palette. Each call asks
    // afresh, so a changed mapping or setting is noticed.
    platform::DesktopServices* s = &services;
    return PaletteEnvironment{
        [] { return platform::uptime(); },
        [s] { return s->pointer().location; },
        [s] { return s->reduceMotion(); },
        [s] { return s->mapping(); },
    };
}

PlayPalette::PlayPalette(PaletteEnvironment environment, std::function<void(int)> onPick)
    : env_(std::move(environment)), pick_(std::move(onPick)) {
    setWindowTitle("QUILLBOX");
    resize(static_cast<int>(PlayPaletteModel::width), static_cast<int>(PlayPaletteModel::height));
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000 / 60);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { step(); });
    setInput(platform::FloatingPanel::Input::none);
    setAccessibleDescription(describe(model_.book()));
}

void PlayPalette::setBook(const PetSkin::Playbook& book) {
    // While hidden only the description changes; present() paints the new book on opening.
    if (model_.setBook(book)) {
        setAccessibleDescription(describe(book));
        if (model_.visible()) redraw();
    }
}

void PlayPalette::present(const Rect& anchor, const Rect& screen) {
    const bool wasShown = model_.visible();
    // Reduced motion is asked for only on opening; moving a shown palette passes false.
    const bool reduced = !wasShown && env_.reduceMotion && env_.reduceMotion();
    const double now = env_.uptime ? env_.uptime() : 0;
    // Without a pointer source the place is so far off that it lies on no choice.
    const Point pointer = env_.pointer ? env_.pointer() : Point{-1e9, -1e9};
    const auto done = model_.present(anchor, screen, now, reduced, pointer);
    setFrame(model_.frame(), env_.mapping ? env_.mapping() : platform::ScreenMapping());
    if (done.relaidOut || done.shown) redraw();
    // A palette that was already open has only moved: its timer, input state and any held press
    // carry on.
    if (!done.shown) return;
    pressed_.reset();
    setActive(done.active);
    show();
    raise();
    timer_.start();
}

// Also runs after a pick, when the model has already closed itself, to bring the timer, input and
// window in line with it.
void PlayPalette::dismiss() {
    timer_.stop();
    model_.dismiss();
    pressed_.reset();
    setActive(false);
    hide();
}

void PlayPalette::step() {
    if (!model_.visible()) return;
    const double now = env_.uptime ? env_.uptime() : 0;
    const Point pointer = env_.pointer ? env_.pointer() : Point{-1e9, -1e9};
    const auto s = model_.tick(now, pointer);
    if (s.redraw) redraw();
    // Decided anew at each step, since a panel that takes no input gets no mouse events to tell it
    // that the pointer has arrived.
    setActive(s.active);
}

void PlayPalette::setActive(bool active) {
    setInput(active ? platform::FloatingPanel::Input::full : platform::FloatingPanel::Input::none);
}

void PlayPalette::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const Point p = local(event);
    const auto tag = model_.hit(p);
    // Both must agree: a choice lies under the point, and the model accepts the press. Otherwise
    // pressed_ stays as it was and the release finds nothing new.
    if (!tag || !model_.press(p)) {
        event->ignore();
        return;
    }
    pressed_ = tag;
    redraw();
}

void PlayPalette::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) return;
    const int tag = *pressed_;
    pressed_.reset();
    // The model gets the pressed tag and the release point together, so it can tell a click from a
    // press that slid away.
    const auto chosen = model_.release(tag, local(event));
    if (!chosen) {
        redraw();
        return;
    }
    // The model has dismissed itself; the panel follows before the owner acts.
    dismiss();
    if (pick_) pick_(*chosen);
}

namespace {

void drawLabel(QPainter& p, const PlayPaletteModel::Choice& choice) {
    // Written as !(w > 0) so that NaN is skipped along with zero and negative values.
    const double w = ease(choice.warmth);
    if (!(w > 0) || !(choice.reveal > 0)) return;
    const QString title = text(PlayPaletteModel::title(choice.tag, choice.book));
    QFont font = p.font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    const QFontMetricsF metrics(font);
    const double sw = metrics.horizontalAdvance(title);
    const double sh = metrics.height();
    const double m = labelCentreY(choice);
    // Centred on x = 39 with 8 points of padding at each side: a title 30 wide gives a left edge
    // of 16 and a width of 46. The corner radius of 11 is half the height, so the ends are round.
    const QRectF pill(39 - sw / 2 - 8, m - 11, sw + 16, 22);
    p.save();
    p.setOpacity(w);
    QPainterPath path;
    path.addRoundedRect(pill, 11, 11);
    p.fillPath(path, QColor::fromRgbF(0.16f, 0.125f, 0.16f, 1));
    p.setPen(QPen(Qt::white, 1.2));
    p.drawPath(path);
    p.setFont(font);
    p.drawText(QRectF(pill.center().x() - sw / 2, pill.center().y() - sh / 2, sw, sh), Qt::AlignLeft | Qt::AlignTop,
               title);
    p.restore();
}

}  // namespace

QImage PlayPalette::picture(double scale) const {
    // Rounded up so that a part of a pixel still gets a whole one: 101 points at scale 1.5 would
    // need 152 pixels, not 151.
    const int w = static_cast<int>(std::ceil(PlayPaletteModel::width * scale));
    const int h = static_cast<int>(std::ceil(PlayPaletteModel::height * scale));
    Canvas arc(w, h, scale);
    drawArc(arc, model_.arc());
    // A deep copy, so the painter works on pixels of its own and not on the canvas's.
    QImage out = arc.image().copy();
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    const int cw = static_cast<int>(std::ceil(PlayPaletteModel::choiceWidth * scale));
    const int ch = static_cast<int>(std::ceil(PlayPaletteModel::choiceHeight * scale));
    for (const auto& choice : model_.choices()) {
        if (!(choice.reveal > 0)) continue;
        // Each choice is drawn at full pixel size on its own canvas, then placed through a
        // rectangle in points, which the painter's scale turns back into pixels.
        Canvas c(cw, ch, scale);
        drawChoice(c, choice);
        p.save();
        p.translate(choice.frame.minX(), choice.frame.minY());
        // A choice draws inside its own frame only.
        p.setClipRect(QRectF(0, 0, PlayPaletteModel::choiceWidth, PlayPaletteModel::choiceHeight));
        p.drawImage(QRectF(0, 0, PlayPaletteModel::choiceWidth, PlayPaletteModel::choiceHeight), c.image());
        drawLabel(p, choice);
        p.restore();
    }
    // The painter must let go of the image before it is returned.
    p.end();
    return out;
}

double PlayPalette::pixelsPerPoint() const { return env_.mapping ? env_.mapping().scale() : 1; }

Point PlayPalette::local(const QMouseEvent* event) const {
    const QPointF at = event->position();
    const double k = pixelsPerPoint();
    // Widget positions count screen pixels here: at 2 pixels per point, (80, 40) becomes (40, 20).
    return {at.x() / k, at.y() / k};
}

// Drawn at the screen's pixels, shown pixel for pixel.
void PlayPalette::redraw() { setImage(picture(pixelsPerPoint())); }

}  // namespace quillbox::shell
