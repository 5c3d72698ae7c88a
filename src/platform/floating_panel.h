// A borderless, transparent panel that floats above other windows on every desktop,
// never takes focus and lets clicks through wherever it is told to. Without a
// compositor the X server would show its transparent pixels black, so the panel then
// clips itself to its opaque pixels (alpha above 60). On X11 the panel puts its pixels
// into its window itself, only the part a new picture changed, as the window's background,
// which the server repaints uncovered parts from (see window_image.h); elsewhere Qt paints
// it. There a frame's pixels, shapes and moves go over our own connection, and Qt's
// connection hears nothing of them: Qt hears the map that shows the window, and where a
// panel that moved itself stands once it has stood still for a moment.
#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/geometry.h"
#include "platform/alpha_mask.h"
#include "platform/deadline_timer.h"
#include "platform/screen_mapping.h"
#include "platform/window_image.h"

namespace quillbox::platform {

class FloatingPanel : public QWidget {
public:
    // Override-redirect is the normal kind: outside the window manager's placement,
    // focus and desktops. The managed kind is the fallback for desktops that misplace
    // override-redirect windows: above, sticky, out of task bars.
    enum class Kind { overrideRedirect, managed };
    // Where the panel takes pointer input: nowhere, everywhere, or on its opaque pixels.
    // Without a compositor the panel is cut to its opaque pixels, so `full` is `opaque`.
    enum class Input { none, full, opaque };

    explicit FloatingPanel(Kind kind = Kind::overrideRedirect);
    ~FloatingPanel() override;

    // The frame in global points, on whole pixels (other values are rounded). A held move
    // waits for the next picture or `send`, to reach the server in the same write.
    void setFrame(const Rect& frame, const ScreenMapping& mapping, bool held = false);
    // The contents, drawn over the whole panel (any size; it is scaled to the panel). The
    // panel keeps a copy. `painted` is a box of the picture outside which every pixel is
    // zero: only it and the last picture's box are compared with the copy. A held picture
    // waits for `send`, or for the event loop to wait, to reach the server.
    void setImage(const QImage& image, const QRect& painted, bool held = false);
    void setImage(const QImage& image) { setImage(image, image.rect()); }
    void setInput(Input input);
    void setCompositing(bool compositing);
    // Sends a held move or picture.
    void send();

    [[nodiscard]] std::uint32_t windowNumber();
    [[nodiscard]] Input input() const { return input_; }
    [[nodiscard]] bool compositing() const { return compositing_; }
    [[nodiscard]] const QImage& image() const { return image_; }

    // Without a paint engine Qt leaves the window's pixels to the panel.
    [[nodiscard]] QPaintEngine* paintEngine() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void scan();
    void updateShapes();
    // Tells Qt where the panel stands, after it moved itself; when it knows already, only
    // if `always`.
    void tellQt(bool always);
    // The picture at the panel's size: the copy itself, or its scaled version.
    [[nodiscard]] const QImage& shown();

    Kind kind_;
    // Where the window stands or was last asked to stand, in root pixels: Qt hears of the
    // panel's own moves only when it stands still (`tellQt_`).
    std::optional<QRect> placed_;
    bool unsent_ = false;  // a move or a picture waits in the connection's buffer
    bool movedSinceSync_ = false;  // a move of our own that Qt's next request must follow
    // A panel that moved itself tells Qt where it stands once it has stood still for a
    // moment, so that the moves of a walk never reach Qt.
    DeadlineTimer tellQt_{std::chrono::milliseconds(300), [this] { tellQt(false); }};
    QImage image_;
    Input input_ = Input::none;
    bool compositing_ = false;
    // Copies `image` (of the copy's size and kind) into the copy where its pixels differ
    // within `area`, outside which both are zero; the first and last row that did, and
    // whether the opaque runs changed.
    using Changes = RowMask::Changes;
    Changes copyChangedRows(const QImage& image, const QRect& area);
    // A new copy of `image`, in the window's shared memory when it is shown at its own size.
    void replaceCopy(const QImage& image, const QRect& painted);

    // The image's opaque rectangles and the box of its painted pixels, in panel pixels,
    // and the buffers their scan reuses.
    std::vector<PixelRect> opaque_;
    QRect painted_;
    PixelRect imageBox_;  // the painted box in the image's own pixels
    RowMask rows_;        // the copy's runs and spans, row by row
    QRect copyPainted_;   // a box of the copy outside which every pixel is zero
    bool opaqueValid_ = false;
    std::vector<std::pair<int, int>> runs_;
    std::vector<std::uint32_t> sampled_;
    std::vector<int> columns_;  // the picture's column sampled for each panel column
    std::vector<PixelRect> inputRects_;
    // What the server has now, so that unchanged shapes are not sent again.
    enum class Bounding { unknown, none, rects };
    Bounding bounding_ = Bounding::unknown;
    std::vector<PixelRect> sentBounding_;
    bool inputSent_ = false;
    std::vector<PixelRect> sentInput_;
    // The panel's own upload, when the window takes it; and the copy scaled to the panel
    // when the picture has another size, with the part that has yet to follow the picture.
    std::unique_ptr<WindowImage> direct_;
    QImage scaled_;
    QRect scaledStale_;
};

}  // namespace quillbox::platform
