#pragma once

#include <QIcon>

namespace hl {

// The pictures of the tool-bar image list that the tabs show, by their index in that list.
enum TabPicture {
    PictureHouse = 1,
    PictureMagnifier = 12,
    PictureSigma = 32,
    PictureInfo = 39,
    PictureOpenPadlock = 43,
    PictureClosedPadlock = 44,
    PicturePerson = 50,
    PicturePaperClip = 52,
};

QIcon tabIcon(TabPicture picture);

} // namespace hl
