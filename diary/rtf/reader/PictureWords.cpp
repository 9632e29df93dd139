// Pictures: their kind, size and data, in a \pict group or a shape's.
#include "diary/rtf/reader/Reader.h"

#include "diary/DocumentStyles.h"

#include <QBuffer>
#include <QImageReader>

namespace hl::rtf::detail {

// Pending body text is decoded before the destination changes, so it stays in the paragraph. Every
// per-picture field is reset; a scale of 100 means unscaled.
void Reader::startPicture() {
    flushBytes();
    state().dest = Dest::Picture;
    inPicture_ = true;
    pictKind_ = PictureKind::None;
    pictData_.clear();
    pictNibble_ = -1;
    picw_ = pich_ = goalw_ = goalh_ = picFlow_ = 0;
    scalex_ = scaley_ = 100;
}

// Hex digits, with any white space between them.
void Reader::pictureText(std::string_view text) {
    static const auto hex = [] {
        // Maps each byte to its hex value and every other byte to -1.
        std::array<signed char, 256> table{};
        table.fill(-1);
        for (int i = 0; i < 10; ++i)
            table[static_cast<size_t>('0' + i)] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            table[static_cast<size_t>('a' + i)] = static_cast<signed char>(10 + i);
            table[static_cast<size_t>('A' + i)] = static_cast<signed char>(10 + i);
        }
        return table;
    }();
    const qsizetype at = pictData_.size();
    // Room for the most bytes this text can give, including a nibble left from the last call;
    // shrunk afterwards to what was written.
    pictData_.resize(at + static_cast<qsizetype>(text.size() / 2 + 1));
    char* out = pictData_.data() + at;
    for (const char ch : text) {
        const int v = hex[static_cast<unsigned char>(ch)];
        // White space and any other non-hex characters are skipped.
        if (v < 0)
            continue;
        // pictNibble_ holds a high half between calls, so digits split across text pieces still
        // pair: "4" then "1" gives the byte 0x41. An odd digit at the end is left waiting.
        if (pictNibble_ < 0) {
            pictNibble_ = v;
        } else {
            *out++ = static_cast<char>(pictNibble_ << 4 | v);
            pictNibble_ = -1;
        }
    }
    pictData_.resize(out - pictData_.constData());
}

void Reader::finishPicture() {
    inPicture_ = false;
    // A picture with no data or no known kind adds nothing.
    if (pictData_.isEmpty() || pictKind_ == PictureKind::None) {
        pictData_.clear();
        return;
    }
    QByteArray data = std::move(pictData_);
    pictData_ = QByteArray();
    if (pictKind_ == PictureKind::Bmp) {
        // A DIB is made into a bitmap file; if that fails, the picture is dropped.
        data = bitmapFileOfDib(data);
        if (data.isEmpty())
            return;
    }
    if (pictKind_ == PictureKind::Png || pictKind_ == PictureKind::Jpeg) {
        // Trust the data's own signature over the control word.
        const PictureKind actual = pictureKindOf(data);
        if (actual != PictureKind::None)
            pictKind_ = actual;
    }
    // Size shown: the goal size scaled, else the picture's own size.
    const bool metafile = pictKind_ == PictureKind::Wmf || pictKind_ == PictureKind::Emf;
    double w = goalw_ > 0 ? twipsToPx(goalw_) : 0;
    double h = goalh_ > 0 ? twipsToPx(goalh_) : 0;
    if (w <= 0 && picw_ > 0)
        w = metafile ? picw_ * 96.0 / 2540.0 : picw_;
    if (h <= 0 && pich_ > 0)
        h = metafile ? pich_ * 96.0 / 2540.0 : pich_;
    // Raster pictures with a side still unknown take it from the image header. Metafiles are not
    // read here.
    if ((w <= 0 || h <= 0) && !metafile) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        const QSize own = QImageReader(&buffer).size();
        if (w <= 0)
            w = own.width();
        if (h <= 0)
            h = own.height();
    }
    // Scales are percentages clamped to 1 to 10000: a width of 200 with \picscalex50 gives 100.
    // The result is then capped at kMaxImagePx.
    w = w * clamp(scalex_, 1, 10000) / 100.0;
    h = h * clamp(scaley_, 1, 10000) / 100.0;
    w = std::min<double>(w, kMaxImagePx);
    h = std::min<double>(h, kMaxImagePx);

    const QString name = addPicture(document_, pictKind_, data,
                                    QSize(static_cast<int>(w + 0.5), static_cast<int>(h + 0.5)));
    QTextImageFormat image;
    // The image carries the character formatting in force where the picture sits.
    image.merge(formatOf(state().chr));
    image.setName(name);
    // A side still zero or negative is left unset on the image format.
    if (w > 0)
        image.setWidth(w);
    if (h > 0)
        image.setHeight(h);
    if (picFlow_ != FlowInLine)
        image.setProperty(PictureFlowProperty, picFlow_);
    // Marks that the current shape has a picture, so its \shprslt copy is skipped.
    shapeHadPicture_ = true;
    para_.spans.push_back({QString(), image, true});
}

std::vector<WordRow> Reader::pictureWords() {
    static constexpr auto kind = [](Reader& r, const Token&, int k) {
        r.pictKind_ = static_cast<PictureKind>(k);
    };
    // Sizes in pixels, hundredths of a millimetre or twips; at most 2^24.
    static constexpr auto size = [](Reader& r, const Token& t, int which) {
        // which indexes picw, pich, goalw, goalh, in the order of the rows below.
        int* const sizes[] = {&r.picw_, &r.pich_, &r.goalw_, &r.goalh_};
        *sizes[which] = clamp(t.param, 0, 1 << 24);
    };
    return {
        {"pict", Scope::Start,
         [](Reader& r, const Token&, int) {
             // A picture is read only in body text or in a shape instance; anywhere else its group
             // is skipped.
             if (r.state().dest == Dest::Text || r.state().dest == Dest::ShapeInst)
                 r.startPicture();
             else
                 r.state().dest = Dest::Skip;
         }},
        {"shpinst", Scope::Start,
         [](Reader& r, const Token&, int) {
             // Only a shape met in body text is read; shapeHadPicture_ is reset so each shape is
             // judged alone.
             if (r.state().dest == Dest::Text) {
                 r.state().dest = Dest::ShapeInst;
                 r.shapeHadPicture_ = false;
             }
         }},
        // A shape's result repeats its picture for other readers.
        {"shprslt", Scope::Start,
         [](Reader& r, const Token&, int) {
             // When the shape gave no picture, its result group is read as ordinary content
             // instead.
             if (r.shapeHadPicture_)
                 r.state().dest = Dest::Skip;
         }},
        // A picture group: its \pict is read like any other.
        {"shppict", Scope::Body, ignoreWord},
        {"pngblip", Scope::Picture, kind, static_cast<int>(PictureKind::Png)},
        {"jpegblip", Scope::Picture, kind, static_cast<int>(PictureKind::Jpeg)},
        {"emfblip", Scope::Picture, kind, static_cast<int>(PictureKind::Emf)},
        {"wmetafile", Scope::Picture, kind, static_cast<int>(PictureKind::Wmf)},
        {"dibitmap", Scope::Picture, kind, static_cast<int>(PictureKind::Bmp)},
        {"picw", Scope::Picture, size, 0},
        {"pich", Scope::Picture, size, 1},
        {"picwgoal", Scope::Picture, size, 2},
        {"pichgoal", Scope::Picture, size, 3},
        {"picscalex", Scope::Picture, [](Reader& r, const Token& t, int) { r.scalex_ = t.param; }},
        {"picscaley", Scope::Picture, [](Reader& r, const Token& t, int) { r.scaley_ = t.param; }},
        // Our own word for how text flows around the picture: other readers skip it.
        {"hlpicflow", Scope::Picture,
         [](Reader& r, const Token& t, int) { r.picFlow_ = clamp(t.param, 0, 2); }},
        {"bin", Scope::Picture,
         [](Reader& r, const Token& t, int) {
             // \bin data is taken as raw bytes and appended as they are, with no hex decoding.
             const std::string_view data = r.tokenizer_->binary(t.param);
             r.pictData_.append(data.data(), static_cast<qsizetype>(data.size()));
         }},
    };
}

} // namespace hl::rtf::detail
