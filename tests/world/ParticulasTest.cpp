/*
 * Runs one set of tests over the four object pools of Particulas, each reached through pointers to
 * its members, so that a row in the table is enough to test a pool. PoolScene builds a bare scene
 * with plain templates. A get returns the first object whose own active flag is off, or clones one
 * more. Taking an object does not reserve it: the caller must switch it on, and switching it off
 * gives it back. The last test looks at the real templates of a WorldScene.
 */
#include <gtest/gtest.h>

#include "WorldScene.h"
#include "platform/Collider.h"
#include "platform/MemoryStore.h"
#include "platform/ParticleSystem.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "world/Flecha.h"
#include "world/Particulas.h"

namespace {

// One of the four pools, reached through its get, its list and its template.
struct Pool {
    const char* caso;
    GameObject* (Particulas::*get)();
    std::vector<ObjRef> Particulas::*list;
    const Template* Particulas::*prefab;
};

const Pool kPools[] = {
    {"villager burn", &Particulas::GetQuemarPersonaje, &Particulas::PoolQuemarPersonaje, &Particulas::QuemarPersonaje},
    {"bat burn", &Particulas::GetQuemarMurcielago, &Particulas::PoolQuemarMurcielago, &Particulas::QuemarMurcielago},
    {"arrow", &Particulas::GetFlecha, &Particulas::PoolFlechas, &Particulas::Flecha},
    {"click", &Particulas::GetEfectoClick, &Particulas::PoolEfectosClick, &Particulas::EfectoClick},
};

void PrintTo(const Pool& p, std::ostream* os) { *os << p.caso << " pool"; }

// The pools component on an object away from the origin, with plain templates
// whose objects are built at (1, 2, 3).
class PoolScene {
public:
    // Class state is cleared before the component exists, and the templates are set before
    // construction ends. The host stands off the origin so that world and local places differ: (1,
    // 2, 3) taken as a local place would read (11, 2, 8) in the world.
    PoolScene() {
        Particulas::ResetClassState();
        scene = std::make_unique<Scene>(Services{&store});
        scene->BeginConstruction();
        host = scene->CreateObject("Particulas");
        host->transform.SetPosition({10, 0, 5});
        pools = host->AddComponent<Particulas>();
        for (const Pool& p : kPools) pools->*p.prefab = &plain;
        scene->EndConstruction();
    }
    // Class state outlives the scene, so it is cleared here, while the scene still stands, and the
    // next test does not inherit it.
    ~PoolScene() { Particulas::ResetClassState(); }

    GameObject* Get(const Pool& p) { return (pools->*p.get)(); }
    std::vector<ObjRef>& List(const Pool& p) { return pools->*p.list; }

    // Members are destroyed in reverse order, so the scene goes first and the template and store
    // it uses outlast it. Keep both declared above scene.
    Template plain{"Pooled", [](Scene& s, GameObject* parent) {
                       GameObject* g = s.CreateObject("Pooled", parent);
                       g->transform.SetPosition({1, 2, 3});
                       return g;
                   }};
    MemoryStore store;
    std::unique_ptr<Scene> scene;
    GameObject* host = nullptr;
    Particulas* pools = nullptr;
};

class Pools : public ::testing::TestWithParam<Pool> {};

TEST_P(Pools, FirstGetClonesTheTemplateAsAnOffChildKeepingItsPlace) {
    PoolScene s;
    EXPECT_EQ(Particulas::Instance, s.pools);
    EXPECT_TRUE(s.List(GetParam()).empty());
    GameObject* g = s.Get(GetParam());
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(s.List(GetParam()).size(), 1u);
    EXPECT_EQ(s.List(GetParam())[0].get(), g);
    EXPECT_EQ(g->name, "Pooled");
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->parent(), s.host);
    EXPECT_EQ(g->transform.position(), Vec3(1, 2, 3));
    // Until switched on, the same free object comes back.
    EXPECT_EQ(s.Get(GetParam()), g);
    EXPECT_EQ(s.List(GetParam()).size(), 1u);
}

// Each object is switched on before the next get, which leaves none free, so the nth get must
// append the nth object.
TEST_P(Pools, WithEveryObjectInUseAGetGrowsThePoolByOne) {
    PoolScene s;
    for (std::size_t n = 1; n <= 4; ++n) {
        GameObject* g = s.Get(GetParam());
        ASSERT_EQ(s.List(GetParam()).size(), n);
        EXPECT_EQ(g, s.List(GetParam()).back().get());
        g->SetActive(true);
    }
}

TEST_P(Pools, ObjectsGivenBackAreReusedFrontFirst) {
    PoolScene s;
    std::vector<GameObject*> taken;
    for (int i = 0; i < 4; ++i) {
        taken.push_back(s.Get(GetParam()));
        taken.back()->SetActive(true);
    }
    // Given back as 3, then 1, yet 1 comes out first: the search follows the list, not the order
    // of return.
    taken[3]->SetActive(false);
    taken[1]->SetActive(false);
    GameObject* first = s.Get(GetParam());
    EXPECT_EQ(first, taken[1]);
    first->SetActive(true);
    EXPECT_EQ(s.Get(GetParam()), taken[3]);
    EXPECT_EQ(s.List(GetParam()).size(), 4u);
}

// The pool resets nothing on the way out, so a user must set the place and scale it needs each
// time.
TEST_P(Pools, AReusedObjectComesBackAsItsLastUserLeftIt) {
    PoolScene s;
    GameObject* g = s.Get(GetParam());
    g->SetActive(true);
    g->transform.SetPosition({40, 5, -7});
    g->transform.SetLocalScale({5, 5, 5});
    g->SetActive(false);
    GameObject* again = s.Get(GetParam());
    ASSERT_EQ(again, g);
    EXPECT_EQ(again->transform.position(), Vec3(40, 5, -7));
    EXPECT_EQ(again->transform.localScale(), Vec3(5, 5, 5));
}

TEST_P(Pools, FreeMeansItsOwnFlagIsOffWhateverItsParentsFlag) {
    PoolScene s;
    GameObject* g = s.Get(GetParam());
    g->SetActive(true);
    s.host->SetActive(false);  // the object is hidden with its parent, yet still in use
    GameObject* next = s.Get(GetParam());
    EXPECT_NE(next, g);
    EXPECT_EQ(s.List(GetParam()).size(), 2u);
}

TEST_P(Pools, APoolWithoutItsTemplateHandsOutNothing) {
    PoolScene s;
    // A missing template must give null without leaving a null entry in the list.
    s.pools->*GetParam().prefab = nullptr;
    EXPECT_EQ(s.Get(GetParam()), nullptr);
    EXPECT_TRUE(s.List(GetParam()).empty());
}

INSTANTIATE_TEST_SUITE_P(Particulas, Pools, ::testing::ValuesIn(kPools));

TEST(GamePools, TheWorldsTemplatesCarryWhatTheirUsersNeed) {
    WorldScene w;
    Particulas* p = Particulas::Instance;
    ASSERT_NE(p, nullptr);
    // None of these is switched on, so the gets further down return the same objects and grow no
    // pool.
    for (GameObject* effect : {p->GetQuemarPersonaje(), p->GetQuemarMurcielago(), p->GetEfectoClick()}) {
        ASSERT_NE(effect, nullptr);
        EXPECT_NE(effect->GetComponent<ParticleSystem>(), nullptr) << effect->name;
    }
    EXPECT_TRUE(p->GetEfectoClick()->GetComponent<ParticleSystem>()->screenSpace);
    EXPECT_FALSE(p->GetQuemarPersonaje()->GetComponent<ParticleSystem>()->screenSpace);
    GameObject* arrow = p->GetFlecha();
    ASSERT_NE(arrow, nullptr);
    EXPECT_NE(arrow->GetComponent<Flecha>(), nullptr);
    ASSERT_NE(arrow->GetComponent<Collider>(), nullptr);
    EXPECT_TRUE(arrow->GetComponent<Collider>()->isTrigger);
}

}  // namespace
