// bench_physics: the cost of our physics step against raw Bullet, and how much faster than real
// time a headless drive of the playground runs.
//
//   BM_PlaygroundPlus300Boxes  the playground with 300 extra dynamic crates falling into piles;
//                              each iteration steps our scene's fixed update once and a raw
//                              Bullet world holding the same bodies (same shapes, masses, poses,
//                              btRaycastVehicle for each wheeled body) once, interleaved.
//                              Counters: mean and p99 of both (µs) and their ratio.
//   BM_Settled300Crates        the same after 15 s, when the crates have settled and Bullet has
//                              put them to sleep: what sleeping bodies cost each step. Counters:
//                              p50 of both (µs), their ratio, and the crates still awake.
//   BM_HeadlessDrive60s        60 s of 60 Hz headless frames of the playground with drive.txt;
//                              counter x_realtime = simulated seconds / wall seconds.
//   BM_SedanOnPlane            one sedan driving on a plane: one engine frame of 0.02 s.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/runtime.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "engine/input/input_script.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/vehicle/car_controller.h"
#include "game/gameplay/car_roster.h"

namespace {

/// The saloon, car 1 of the garage's list.
constexpr int kSaloon = 1;

using Clock = std::chrono::steady_clock;

std::unique_ptr<bp::Engine> makeEngine() {
  bp::log::setEcho(false);
  bp::EngineConfig c;
  c.assetDir = BAYPARK_ASSET_DIR;
  auto e = std::make_unique<bp::Engine>(c);
  // The playground and the garage's cars carry the game's components.
  baypark::registerAllTypes(e->types());
  e->addSceneFolder(e->assetPath("scenes"));
  return e;
}

void addCrates(bp::Scene& s, int n) {
  for (int i = 0; i < n; ++i) {
    bp::GameObject& o = s.createObject("Extra" + std::to_string(i));
    const int pile = i / 30, k = i % 30;
    o.transform().setPosition(
        {-40.0f + 8.0f * static_cast<float>(pile % 10), 0.6f + 1.1f * static_cast<float>(k / 9),
         40.0f + 1.1f * static_cast<float>(k % 3) + 0.3f * static_cast<float>((k / 3) % 3)});
    o.addComponent<bp::RigidBody>()->mass = 20;
    o.addComponent<bp::BoxCollider>();
  }
}

// A raw Bullet world with the same bodies as ours: shapes shared, masses, poses and damping
// copied; each wheeled body gets a btRaycastVehicle with the same wheels.
struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;

  explicit RawWorld(bp::PhysicsWorld& ours) {
    world.setGravity(btVector3(0, -9.81f, 0));
    btCollisionObjectArray& src = ours.bullet().getCollisionObjectArray();
    std::vector<std::pair<const bp::RigidBody*, btRigidBody*>> bodies;
    for (int i = 0; i < src.size(); ++i) {
      btCollisionObject* o = src[i];
      if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) continue;
      if (btRigidBody* rb = btRigidBody::upcast(o); rb && rb->getInvMass() > 0) {
        btVector3 inertia(0, 0, 0);
        const float mass = 1.0f / rb->getInvMass();
        rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, rb->getCollisionShape(),
                                                      inertia);
        info.m_startWorldTransform = rb->getWorldTransform();
        info.m_linearDamping = rb->getLinearDamping();
        info.m_angularDamping = rb->getAngularDamping();
        info.m_linearSleepingThreshold = rb->getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = rb->getAngularSleepingThreshold();
        auto copy = std::make_unique<btRigidBody>(info);
        world.addRigidBody(copy.get());
        bodies.emplace_back(static_cast<const bp::RigidBody*>(rb->getUserPointer()), copy.get());
        objects.push_back(std::move(copy));
      } else {
        auto copy = std::make_unique<btCollisionObject>();
        copy->setCollisionShape(o->getCollisionShape());
        copy->setWorldTransform(o->getWorldTransform());
        world.addCollisionObject(copy.get());
        objects.push_back(std::move(copy));
      }
    }
    for (auto& [ourBody, raw] : bodies) {
      if (ourBody->wheels().empty()) continue;
      auto v = std::make_unique<btRaycastVehicle>(tuning, raw, &raycaster);
      v->setCoordinateSystem(0, 1, 2);
      raw->setActivationState(DISABLE_DEACTIVATION);
      const btTransform inv = raw->getWorldTransform().inverse();
      for (const bp::WheelCollider* w : ourBody->wheels()) {
        const bp::Vec3 p = w->transform().position();
        btWheelInfo& wi = v->addWheel(inv(btVector3(p.x, p.y, p.z)), btVector3(0, -1, 0),
                                      btVector3(-1, 0, 0), w->suspensionDistance, w->radius, tuning,
                                      p.z > ourBody->transform().position().z);
        wi.m_suspensionStiffness = 20.0f;
      }
      world.addAction(v.get());
      vehicles.push_back(std::move(v));
    }
  }
  ~RawWorld() {
    for (auto& v : vehicles)
      world.removeAction(v.get());
    for (auto& o : objects)
      world.removeCollisionObject(o.get());
  }
  void step() { world.stepSimulation(bp::PhysicsWorld::kStep, 0); }
};

double percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

void BM_PlaygroundPlus300Boxes(benchmark::State& state) {
  auto engine = makeEngine();
  engine->loadScene("PhysicsPlayground");
  bp::Scene& scene = engine->activeScene();
  addCrates(scene, 300);
  bp::PhysicsWorld& ours = bp::PhysicsWorld::of(scene);
  engine->time().inFixedStep = true;
  engine->time().deltaTime = bp::PhysicsWorld::kStep;
  // Starts may change bodies (a centre of mass); the copy is taken after the first step.
  scene.runStarts();
  scene.runFixedUpdate();
  ours.flush();
  RawWorld raw(ours);
  std::vector<double> oursUs, rawUs;
  for (auto _ : state) {
    auto t0 = Clock::now();
    scene.runFixedUpdate();
    auto t1 = Clock::now();
    raw.step();
    auto t2 = Clock::now();
    oursUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    rawUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  auto mean = [](const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
      s += x;
    return v.empty() ? 0.0 : s / static_cast<double>(v.size());
  };
  state.counters["ours_mean_us"] = mean(oursUs);
  state.counters["ours_p99_us"] = percentile(oursUs, 0.99);
  state.counters["raw_mean_us"] = mean(rawUs);
  state.counters["raw_p99_us"] = percentile(rawUs, 0.99);
  state.counters["ratio_mean"] = mean(oursUs) / mean(rawUs);
  state.counters["bodies"] = static_cast<double>(ours.bodies().size());
}
// 500 steps: 10 s of the crates falling into their piles and settling.
BENCHMARK(BM_PlaygroundPlus300Boxes)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_Settled300Crates(benchmark::State& state) {
  auto engine = makeEngine();
  engine->loadScene("PhysicsPlayground");
  bp::Scene& scene = engine->activeScene();
  addCrates(scene, 300);
  bp::PhysicsWorld& ours = bp::PhysicsWorld::of(scene);
  engine->time().inFixedStep = true;
  engine->time().deltaTime = bp::PhysicsWorld::kStep;
  scene.runStarts();
  scene.runFixedUpdate();
  ours.flush();
  RawWorld raw(ours);
  const int settle = static_cast<int>(15.0f / bp::PhysicsWorld::kStep);
  for (int i = 0; i < settle; ++i) {
    scene.runFixedUpdate();
    raw.step();
  }
  std::vector<double> oursUs, rawUs;
  for (auto _ : state) {
    auto t0 = Clock::now();
    scene.runFixedUpdate();
    auto t1 = Clock::now();
    raw.step();
    auto t2 = Clock::now();
    oursUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    rawUs.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  int awake = 0;
  for (const bp::RigidBody* b : ours.bodies())
    if (b->gameObject().name().rfind("Extra", 0) == 0 && !b->isSleeping()) ++awake;
  state.counters["ours_p50_us"] = percentile(oursUs, 0.5);
  state.counters["raw_p50_us"] = percentile(rawUs, 0.5);
  state.counters["ratio_p50"] = percentile(oursUs, 0.5) / percentile(rawUs, 0.5);
  state.counters["crates_awake"] = awake;
}
BENCHMARK(BM_Settled300Crates)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_HeadlessDrive60s(benchmark::State& state) {
  double wall = 0;
  for (auto _ : state) {
    auto engine = makeEngine();
    engine->addSystem(std::make_unique<bp::Input>(*engine));
    engine->addSystem(std::make_unique<bp::InputScriptPlayer>(
        *engine, bp::InputScript::load(engine->assetPath("scripts/drive.txt"))));
    engine->loadScene("PhysicsPlayground");
    auto t0 = Clock::now();
    engine->advance(60.0);
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["x_realtime"] = 60.0 * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_HeadlessDrive60s)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_SedanOnPlane(benchmark::State& state) {
  auto engine = makeEngine();
  bp::Scene& s = engine->activeScene();
  bp::GameObject& g = s.createObject("Ground");
  g.transform().setPosition({0, -1, 0});
  g.addComponent<bp::BoxCollider>()->size = {4000, 2, 4000};
  auto* c = standRosterCar(*engine, s, kSaloon, {0, 0, 0}).car->getComponent<bp::CarController>();
  c->throttleInput = 0.3f;
  c->steerInput = 0.2f;
  for (auto _ : state)
    engine->step(bp::PhysicsWorld::kStep);
}
BENCHMARK(BM_SedanOnPlane)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
