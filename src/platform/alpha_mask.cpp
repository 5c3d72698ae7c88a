#include "platform/alpha_mask.h"

#include <QImage>

#include <algorithm>

namespace quillbox::platform {

namespace {

// Runs are walked four pixels at a time where the four agree: their alphas ORed stay at or
// below the threshold only when each does, ANDed stay above it only when each does.
int skipClear(const std::uint32_t* row, int x, int end, std::uint32_t limit) {
    while (x + 4 <= end && ((row[x] | row[x + 1] | row[x + 2] | row[x + 3]) >> 24) <= limit) x += 4;
    while (x < end && (row[x] >> 24) <= limit) ++x;
    return x;
}

int skipOpaque(const std::uint32_t* row, int x, int end, std::uint32_t limit) {
    while (x + 4 <= end && ((row[x] & row[x + 1] & row[x + 2] & row[x + 3]) >> 24) > limit) x += 4;
    while (x < end && (row[x] >> 24) > limit) ++x;
    return x;
}

// Whether a pixel in [from, to) has any alpha: the row is ORed whole, a loop the compiler
// turns into vector instructions, with no branch per pixel.
bool anyAlpha(const std::uint32_t* row, int from, int to) {
    std::uint32_t all = 0;
    for (int x = from; x < to; ++x) all |= row[x];
    return (all >> 24) != 0;
}

// Appends the runs of [from, to) above the limit.
void appendRuns(const std::uint32_t* row, int from, int to, std::uint32_t limit, std::vector<std::pair<int, int>>& out) {
    int x = from;
    while (x < to) {
        x = skipClear(row, x, to, limit);
        if (x == to) break;
        const int start = x;
        x = skipOpaque(row, x, to, limit);
        out.emplace_back(start, x - start);
    }
}

std::uint32_t limitOf(int threshold) { return static_cast<std::uint32_t>(std::clamp(threshold, -1, 255)); }

}  // namespace

void opaqueRectsInto(const std::uint32_t* argb, int stride, const PixelRect& box, int threshold,
                     std::vector<PixelRect>& out, std::vector<std::pair<int, int>>& scratch) {
    out.clear();
    if (!argb || box.width <= 0 || box.height <= 0) return;
    const std::uint32_t limit = limitOf(threshold);
    // The previous row's runs sit at the front of `scratch`, the current row's after them.
    scratch.clear();
    std::size_t previousCount = 0;
    std::size_t bandStart = 0;  // the first rectangle of the band the previous row belongs to
    for (int y = box.y; y < box.y + box.height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        appendRuns(row, box.x, box.x + box.width, limit, scratch);
        const std::size_t count = scratch.size() - previousCount;
        const bool same = y > box.y && count > 0 && count == previousCount &&
                          std::equal(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(count),
                                     scratch.begin() + static_cast<std::ptrdiff_t>(previousCount));
        if (same) {
            for (std::size_t i = bandStart; i < out.size(); ++i) ++out[i].height;
        } else {
            bandStart = out.size();
            for (std::size_t i = previousCount; i < scratch.size(); ++i)
                out.push_back({scratch[i].first, y, scratch[i].second, 1});
        }
        scratch.erase(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(previousCount));
        previousCount = count;
    }
}

std::vector<PixelRect> opaqueRects(const std::uint32_t* argb, int width, int height, int stride, int threshold) {
    std::vector<PixelRect> rects;
    if (!argb || width <= 0 || height <= 0 || stride < width) return rects;
    std::vector<std::pair<int, int>> scratch;
    opaqueRectsInto(argb, stride, PixelRect{0, 0, width, height}, threshold, rects, scratch);
    return rects;
}

PixelRect paintedBox(const std::uint32_t* argb, int width, int height, int stride) {
    if (!argb || width <= 0 || height <= 0 || stride < width) return {};
    const auto firstPainted = [](const std::uint32_t* row) {
        int x = 0;
        while ((row[x] >> 24) == 0) ++x;
        return x;
    };
    const auto lastPainted = [width](const std::uint32_t* row) {
        int x = width - 1;
        while ((row[x] >> 24) == 0) --x;
        return x;
    };
    // Rows are tested whole; once a box is found, only the parts beyond it are searched
    // for new edges.
    int left = 0, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * stride;
        if (top < 0) {
            if (!anyAlpha(row, 0, width)) continue;
            left = firstPainted(row);
            right = lastPainted(row);
            top = bottom = y;
            continue;
        }
        const bool before = anyAlpha(row, 0, left), after = anyAlpha(row, right + 1, width);
        if (!before && !after && !anyAlpha(row, left, right + 1)) continue;
        if (before) left = firstPainted(row);
        if (after) right = lastPainted(row);
        bottom = y;
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void RowMask::reset(int height) {
    const auto rows = static_cast<std::size_t>(std::max(0, height));
    runs_.resize(rows);
    for (auto& runs : runs_) runs.clear();
    spans_.assign(rows, {0, -1});
}

bool RowMask::update(int y, const std::uint32_t* row, int width, int threshold) {
    if (y < 0 || y >= height()) return false;
    // The span is found from both ends, four clear pixels at a time, so that the painted
    // middle is read once, by the runs.
    std::pair<int, int>& span = spans_[static_cast<std::size_t>(y)];
    int first = 0;
    while (first + 4 <= width && ((row[first] | row[first + 1] | row[first + 2] | row[first + 3]) >> 24) == 0) first += 4;
    while (first < width && (row[first] >> 24) == 0) ++first;
    int last = width - 1;
    if (first < width) {
        while (last - 3 > first && ((row[last] | row[last - 1] | row[last - 2] | row[last - 3]) >> 24) == 0) last -= 4;
        while ((row[last] >> 24) == 0) --last;
    }
    span = first < width ? std::pair<int, int>{first, last} : std::pair<int, int>{0, -1};
    // The old runs are kept until the new ones are known, in the spare room after them.
    std::vector<std::pair<int, int>>& runs = runs_[static_cast<std::size_t>(y)];
    const std::size_t before = runs.size();
    if (span.first <= span.second) appendRuns(row, span.first, span.second + 1, limitOf(threshold), runs);
    const bool same = runs.size() - before == before &&
                      std::equal(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(before),
                                 runs.begin() + static_cast<std::ptrdiff_t>(before));
    runs.erase(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(before));
    return !same;
}

PixelRect RowMask::paintedBox() const {
    int left = 0, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height(); ++y) {
        const auto [first, last] = spans_[static_cast<std::size_t>(y)];
        if (first > last) continue;
        if (top < 0) {
            left = first, right = last, top = y;
        } else {
            left = std::min(left, first), right = std::max(right, last);
        }
        bottom = y;
    }
    if (top < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

void RowMask::rectsInto(std::vector<PixelRect>& out) const {
    out.clear();
    std::size_t bandStart = 0;
    for (int y = 0; y < height(); ++y) {
        const auto& runs = runs_[static_cast<std::size_t>(y)];
        if (runs.empty()) continue;
        if (y > 0 && runs == runs_[static_cast<std::size_t>(y) - 1]) {
            for (std::size_t i = bandStart; i < out.size(); ++i) ++out[i].height;
            continue;
        }
        bandStart = out.size();
        for (const auto& [start, length] : runs) out.push_back({start, y, length, 1});
    }
}

std::vector<PixelRect> opaqueRects(const QImage& image, int threshold) {
    if (image.isNull()) return {};
    const QImage argb = image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_ARGB32
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return opaqueRects(reinterpret_cast<const std::uint32_t*>(argb.constBits()), argb.width(), argb.height(),
                       static_cast<int>(argb.bytesPerLine() / 4), threshold);
}

}  // namespace quillbox::platform
