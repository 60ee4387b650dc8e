#include "scene/UiBuilder.h"

#include "platform/Canvas.h"
#include "platform/RectTransform.h"
#include "platform/Scene.h"
#include "scene/MenuPanels.h"
#include "scene/ScreenAparienciaBuilder.h"
#include "scene/ScreenComoJugarBuilder.h"
#include "scene/ScreenConfigurarBuilder.h"
#include "scene/ScreenCreditosBuilder.h"
#include "scene/ScreenMarketBuilder.h"
#include "scene/ScreenNombreBuilder.h"
#include "scene/ScreenRecordsBuilder.h"
#include "scene/ScreenTeclasBuilder.h"

GameObject* UiBuilder::Build(Scene& scene) {
    GameObject* root = scene.CreateObject("Canvas");
    root->AddComponent<Canvas>();
    root->AddComponent<RectTransform>();
    MenuPanels::BuildBelowScreens(scene, root);
    // The menu screens, in the order of kScreens. Each is active at load and
    // hides itself on its first frame, once its screen component has set it up.
    ScreenComoJugarBuilder::Build(scene, root);
    ScreenCreditosBuilder::Build(scene, root);
    ScreenConfigurarBuilder::Build(scene, root);
    ScreenAparienciaBuilder::Build(scene, root);
    ScreenRecordsBuilder::Build(scene, root);
    ScreenMarketBuilder::Build(scene, root);
    ScreenNombreBuilder::Build(scene, root);
    ScreenTeclasBuilder::Build(scene, root);
    MenuPanels::BuildAboveScreens(scene, root);
    ScreenRecordsBuilder::BuildNoticeLine(scene);
    return root;
}
