#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirvel::screenshots {

// One picture of a window or view in one state. The builder runs after the light or dark desktop
// palette is applied, so the widget picks its colours up as it would on that desktop; the
// picture is taken at the widget's own size (its size hint when it set none).
struct ScreenshotScene {
    std::string name;  // "panel-streaming" gives panel-streaming-light.png and -dark.png
    std::function<std::unique_ptr<QWidget>()> build;
};

std::vector<ScreenshotScene>& registeredScenes();

// Defined at namespace scope in a scenes file: `const SceneRegistration streaming{"panel-streaming", [] {...}};`
struct SceneRegistration {
    SceneRegistration(std::string name, std::function<std::unique_ptr<QWidget>()> build) {
        registeredScenes().push_back({std::move(name), std::move(build)});
    }
};

}  // namespace mirvel::screenshots
