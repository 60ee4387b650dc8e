/*
 * Tests how villages are chosen and made. The registry reads a stored mark for each village as it
 * wakes, sorts the villages into those never destroyed and those destroyed, and hands out indices
 * in that order before it turns to random ones. The first tests use a small registry of plain
 * villages with marks set beforehand; the later ones use the full world scene to check what its
 * tiles receive and how houses and villagers are built.
 */
#include <gtest/gtest.h>

#include <deque>
#include <set>

#include "WorldProbes.h"
#include "WorldScene.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/MemoryStore.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "scene/WorldBuilder.h"
#include "world/Aldeas.h"
#include "world/Personajes.h"

namespace {

// Stands for a mark that is not stored at all, so no case may use it as a real mark.
constexpr int kAbsent = -999;

// A registry of plain villages over its own store, woken like a scene's.
class Registry {
public:
    // The order matters: class state is cleared first, and the marks and the village list are in
    // place before construction ends, because the registry reads both when it wakes.
    explicit Registry(const std::vector<int>& marks) {
        Aldeas::ResetClassState();
        for (std::size_t i = 0; i < marks.size(); ++i) {
            std::string name = "Village" + std::to_string(i);
            // The name is captured by value, since the loop variable is gone by the time a clone
            // is made.
            templates.emplace_back(name, [name](Scene& s, GameObject* parent) { return s.CreateObject(name, parent); });
            if (marks[i] != kAbsent) store.SetInt("aldea_" + std::to_string(i), marks[i]);
        }
        scene = std::make_unique<Scene>(Services{&store});
        scene->BeginConstruction();
        aldeas = scene->CreateObject("Aldeas")->AddComponent<Aldeas>();
        for (const Template& t : templates) aldeas->_Casas.push_back(&t);
        scene->EndConstruction();
    }
    // Runs before the members are destroyed, and leaves no class-wide state behind for the next
    // test.
    ~Registry() { Aldeas::ResetClassState(); }

    // The store and the templates are declared before the scene and so are destroyed after it. The
    // scene is given a pointer to the store, and the registry keeps pointers to the templates.
    MemoryStore store;
    std::deque<Template> templates;
    std::unique_ptr<Scene> scene;
    Aldeas* aldeas = nullptr;
};

// One case of the handing-out order: the marks before waking, and the indices and marks expected
// afterwards.
struct Orden {
    const char* caso;
    std::vector<int> marks;  // stored "aldea_" marks at start, or kAbsent
    std::vector<int> first;  // the indices handed out before the random ones
    std::vector<int> after;  // the marks stored once the registry has woken
};

// Take marks 0, 1, 0, 1, 0: villages 0, 2 and 4 were never destroyed and come first, then 1 and 3,
// which gives 0, 2, 4, 1, 3. Once no mark is 0, as with 1, 5, 1, 2, all are written back to 0 and
// the order is simply ascending.
const Orden kOrdenes[] = {
    {"never destroyed first, then the destroyed", {1, 0, 1}, {1, 0, 2}, {1, 0, 1}},
    {"each group in ascending order", {0, 1, 0, 1, 0}, {0, 2, 4, 1, 3}, {0, 1, 0, 1, 0}},
    {"an absent mark is written 0 and counts as never destroyed", {kAbsent, 1, kAbsent}, {0, 2, 1}, {0, 1, 0}},
    {"any mark other than 0 counts as destroyed", {7, 0, -3}, {1, 0, 2}, {7, 0, -3}},
    {"every village destroyed: the collection starts over", {1, 1, 1}, {0, 1, 2}, {0, 0, 0}},
    {"every mark set, whatever its value: starts over", {1, 5, 1, 2}, {0, 1, 2, 3}, {0, 0, 0, 0}},
    {"a single village", {0}, {0}, {0}},
};

// GoogleTest finds this by its name and argument types, and prints the case's description instead
// of its raw bytes.
void PrintTo(const Orden& o, std::ostream* os) { *os << o.caso; }

class RegistryOrder : public ::testing::TestWithParam<Orden> {};

// Goes through three stages: the marks as left by waking, the first round in its fixed order, and
// then the random indices once both lists are used up.
TEST_P(RegistryOrder, HandsOutNeverDestroyedThenDestroyedThenRandomVillages) {
    const Orden& o = GetParam();
    Registry r(o.marks);
    EXPECT_EQ(Aldeas::Instance, r.aldeas);
    for (std::size_t i = 0; i < o.after.size(); ++i)
        EXPECT_EQ(r.store.GetInt("aldea_" + std::to_string(i)), o.after[i]) << o.caso << " mark " << i;

    // A village destroyed during the game keeps its place in the lists.
    r.store.SetInt("aldea_0", 1);
    std::vector<int> handed;
    for (std::size_t i = 0; i < o.first.size(); ++i) handed.push_back(r.aldeas->GetIndex());
    EXPECT_EQ(handed, o.first) << o.caso;

    const int n = static_cast<int>(o.marks.size());
    std::set<int> seen;
    // The largest case has five villages. If the draws are even, the chance that 300 of them miss
    // one is about 5 * 0.8^300, so a failure here means a village cannot come up.
    for (int i = 0; i < 300; ++i) {
        int k = r.aldeas->GetIndex();
        // Fatal, so an index out of range stops the test at once instead of adding to the set.
        ASSERT_GE(k, 0);
        ASSERT_LT(k, n);
        seen.insert(k);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), n) << "every village comes up at random";
}

INSTANTIATE_TEST_SUITE_P(Marks, RegistryOrder, ::testing::ValuesIn(kOrdenes));

TEST(Registry, KeysNameTheIndexInPlainDecimal) {
    // Twelve villages reach the two-digit indices 10 and 11. Absent marks are written as 0 on
    // waking, which is why the keys exist without anyone having set them.
    Registry r(std::vector<int>(12, kAbsent));
    for (const char* key : {"aldea_0", "aldea_9", "aldea_10", "aldea_11"}) EXPECT_TRUE(r.store.HasKey(key)) << key;
    // No padding with zeros, and no key one past the last village.
    EXPECT_FALSE(r.store.HasKey("aldea_01"));
    EXPECT_FALSE(r.store.HasKey("aldea_12"));
}

TEST(Registry, HousesAreFreshClonesLeftWhereTheyAreMade) {
    Registry r({0, 0, 0});
    std::vector<ObjRef> houses;
    // Takes the village index, then the number of houses. New houses are added behind those
    // already in the list, so the two calls give 2 + 3 = 5, with the first two from village 1.
    r.aldeas->GetCasas(1, 2, houses);
    r.aldeas->GetCasas(2, 3, houses);
    ASSERT_EQ(houses.size(), 5u);
    for (std::size_t i = 0; i < houses.size(); ++i) {
        EXPECT_EQ(houses[i]->name, i < 2 ? "Village1" : "Village2");
        EXPECT_TRUE(houses[i]->activeSelf());
        EXPECT_EQ(houses[i]->parent(), nullptr);
    }
    EXPECT_NE(houses[0].get(), houses[1].get());
    EXPECT_EQ(r.aldeas->GetNumeroAldeas(), 3);
    EXPECT_EQ(r.aldeas->DameNombre(2), "Village2");
}

TEST(Registry, AnIndexOutsideTheVillagesGivesNothing) {
    Registry r({0, 0});
    std::vector<ObjRef> houses;
    // One index below the range and one just past its end; both must leave the list as it was.
    r.aldeas->GetCasas(-1, 3, houses);
    r.aldeas->GetCasas(2, 3, houses);
    EXPECT_TRUE(houses.empty());
    EXPECT_EQ(r.aldeas->DameNombre(5), "");
}

TEST(Registry, NoVillagesAtAllStillAnswers) {
    Registry r({});
    EXPECT_EQ(r.aldeas->GetNumeroAldeas(), 0);
    // With no villages 0 is still returned, so callers cannot tell from the index alone that there
    // are none.
    EXPECT_EQ(r.aldeas->GetIndex(), 0);
}

// ---- The villages of the game ----

TEST(Villages, FreshStoreHandsTheTilesTheFirstVillagesInOrder) {
    WorldScene w;
    for (int i = 0; i < WorldBuilder::kTerrenos; ++i) EXPECT_EQ(w.Tile(i).index, i);
    // The tiles took 0 to 3, and an index that has been handed out leaves the list.
    EXPECT_EQ(Aldeas::Instance->AldeasSinDestruir, (std::vector<int>{4, 5, 6, 7}));
}

TEST(Villages, StoredMarksDecideWhichVillagesTheTilesGet) {
    WorldScene::Options o;
    // Fills the store before the registry wakes; marks set later would not change the order.
    o.prepareStore = [](KeyValueStore& s) {
        for (int i : {0, 2, 3, 5}) s.SetInt("aldea_" + std::to_string(i), 1);
    };
    WorldScene w(o);
    // Villages 0, 2, 3 and 5 are marked as destroyed, so the four tiles get the remaining ones in
    // ascending order.
    const int expected[] = {1, 4, 6, 7};
    for (int i = 0; i < WorldBuilder::kTerrenos; ++i) EXPECT_EQ(w.Tile(i).index, expected[i]);
}

TEST(Villages, AtLeastEightWithTheirOwnNamesHousesAndPeople) {
    WorldScene w;
    const int n = Aldeas::Instance->GetNumeroAldeas();
    ASSERT_GE(n, 8);
    std::set<std::string> names;
    // Compares mesh pointers, so two villages that share one mesh object count as one look.
    std::set<const Mesh*> looks;
    Scene& s = *w.scene;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const std::string name = Aldeas::Instance->DameNombre(i);
        EXPECT_EQ(name, WorldBuilder::PlantillaCasa(i).name());
        names.insert(name);

        GameObject* house = s.Instantiate(WorldBuilder::PlantillaCasa(i));
        EXPECT_EQ(house->tag, "Casa");
        auto* casa = house->GetComponent<Casa>();
        // Fatal checks stand before each pointer that is used further on, so a missing part is
        // reported instead of crashing the test.
        ASSERT_NE(casa, nullptr);
        ASSERT_NE(casa->fuego, nullptr);
        EXPECT_NE(casa->fuego->GetComponent<ParticleSystem>(), nullptr);
        auto* wall = house->GetComponent<Collider>();
        ASSERT_NE(wall, nullptr);
        EXPECT_FALSE(wall->isTrigger);  // the breath's particles must be able to touch it
        looks.insert(house->GetComponent<MeshRenderer>()->mesh.get());

        GameObject* villager = s.Instantiate(WorldBuilder::PlantillaAldeano(i));
        EXPECT_EQ(villager->tag, "Personaje");
        auto* p = villager->GetComponent<Personaje>();
        ASSERT_NE(p, nullptr);
        EXPECT_NE(villager->GetComponent<Animator>(), nullptr);
        ASSERT_NE(villager->GetComponent<Collider>(), nullptr);
        EXPECT_FALSE(villager->GetComponent<Collider>()->isTrigger);
        ASSERT_NE(p->arco, nullptr);
        ASSERT_NE(p->farol, nullptr);
        GameObject* nocked = villager->FindChild("posFlecha");
        ASSERT_NE(nocked, nullptr);
        EXPECT_FALSE(nocked->activeSelf());  // shown only while an arrow is drawn
    }
    // A set drops duplicates, so it reaches n entries only if no two villages share a name; the
    // meshes are counted in the same way.
    EXPECT_EQ(static_cast<int>(names.size()), n);
    EXPECT_EQ(static_cast<int>(looks.size()), n);
}

TEST(Villages, TheFactoryDressesPeasantsAndArchersApart) {
    WorldScene w;
    // The factory is a callable that can be unset, so it is checked before the first call.
    ASSERT_TRUE(Personajes::personajes);
    std::vector<ObjRef> made;
    // Village, number of people, the list to add to, and their kind. The two calls fill places 0
    // and 1 with peasants and place 2 with an archer.
    Personajes::personajes(3, 2, made, GameControl::TipoAvatar::campesino);
    Personajes::personajes(3, 1, made, GameControl::TipoAvatar::arquero);
    ASSERT_EQ(made.size(), 3u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const bool archer = i == 2;
        auto* p = made[i]->GetComponent<Personaje>();
        auto* a = made[i]->GetComponent<Animator>();
        // The factory leaves its people hidden and without a parent; showing and placing them is
        // up to the caller.
        EXPECT_FALSE(made[i]->activeSelf());
        EXPECT_EQ(made[i]->parent(), nullptr);
        EXPECT_EQ(p->tipo_avatar, archer ? GameControl::TipoAvatar::arquero : GameControl::TipoAvatar::campesino);
        EXPECT_EQ(a->controller(), archer ? WorldBuilder::ControladorArquero() : WorldBuilder::ControladorCampesino());
        // Only peasants have an avatar set, and the bow and the lantern likewise exclude each
        // other.
        EXPECT_EQ(a->avatar.empty(), archer);
        EXPECT_EQ(p->arco->activeSelf(), archer);
        EXPECT_EQ(p->farol->activeSelf(), !archer);
    }
    // A village the factory does not have makes nobody.
    Personajes::personajes(99, 5, made, GameControl::TipoAvatar::campesino);
    EXPECT_EQ(made.size(), 3u);
}

}  // namespace
