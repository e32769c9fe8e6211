#pragma once

#include "kit/RoundedImageView.h"

namespace mirvel {

// The application's logo in the settings header: the image "AppLogo" (Mirvel's icon when there
// is none), 30 by 30 with softly rounded corners. Decoration only: it carries no
// text for assistive technologies.
class MirvelSettingsAppIcon final : public RoundedImageView {
    Q_OBJECT

public:
    static constexpr int side = 30;

    explicit MirvelSettingsAppIcon(QWidget* parent = nullptr);
};

}  // namespace mirvel
