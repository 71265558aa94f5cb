// Animation and tweens at level scale: racers and guards animating their limbs with cross-fades,
// and a level's worth of foods popping in and spinning under tweens.
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

engine::AnimationClip MakeClip(std::string name, bool loop, float length, int limbs) {
    engine::AnimationClip clip;
    clip.name = std::move(name);
    clip.loop = loop;
    clip.length = length;
    for (int i = 0; i < limbs; ++i) {
        engine::AnimationTrack track;
        // The path has to match the Body and Limb names that BM_AnimatorFrame gives its objects,
        // so a rename must be made in both places.
        track.path = "Body/Limb" + std::to_string(i);
        for (int k = 0; k <= 4; ++k) {
            const float t = length * static_cast<float>(k) / 4.0f;
            track.rotation.keys.push_back({t, engine::Vec3(k % 2 ? 30.0f : -30.0f, 0.0f, 0.0f)});
        }
        track.position.keys.push_back({0.0f, engine::Vec3(0.0f)});
        track.position.keys.push_back({length, engine::Vec3(0.0f, 0.1f, 0.0f)});
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

// Each animated body has 12 limbs; every 30th frame half of them cross-fade to another state.
void AnimatorFrames(benchmark::State& state, bool drawn) {
    engine::Engine engine;
    engine.SetFramesDrawn(drawn);
    const int bodies = static_cast<int>(state.range(0));
    std::vector<engine::Animator*> animators;
    for (int b = 0; b < bodies; ++b) {
        engine::GameObject& root = engine.CreateObject("Racer");
        engine::GameObject& body = engine.CreateObject("Body", &root);
        for (int i = 0; i < 12; ++i)
            engine.CreateObject("Limb" + std::to_string(i), &body);
        auto* animator = root.AddComponent<engine::Animator>();
        animator->AddState(MakeClip("Ani_Run", true, 0.6f, 12));
        animator->AddState(MakeClip("Ani_Attack", false, 0.5f, 12));
        animator->Play("Ani_Run");
        animators.push_back(animator);
    }
    engine.Frame(1.0f / 60.0f);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 30 == 0) {
            for (size_t i = static_cast<size_t>(frame / 30 % 2); i < animators.size(); i += 2)
                animators[i]->CrossFade(animators[i]->IsCurrentState("Ani_Run") ? "Ani_Attack" : "Ani_Run",
                                        0.1f);
        }
        engine.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * bodies);
}

void BM_AnimatorFrame(benchmark::State& state) {
    AnimatorFrames(state, true);
}
BENCHMARK(BM_AnimatorFrame)->Arg(5)->Arg(50)->Arg(200);

// The same where nothing draws: the poses wait for a reader (here only the cross-fades).
void BM_AnimatorFrameHeadless(benchmark::State& state) {
    AnimatorFrames(state, false);
}
BENCHMARK(BM_AnimatorFrameHeadless)->Arg(5)->Arg(50)->Arg(200);

// Foods pop in with an in-out-back scale and a punch; a new batch starts whenever one ends.
void BM_TweenFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::TweenSystem tweens(engine);
    const int foods = static_cast<int>(state.range(0));
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < foods; ++i)
        transforms.push_back(&engine.CreateObject("Food").GetTransform());
    int frame = 0;
    for (auto _ : state) {
        // The post-increment makes the very first iteration start a batch. A tween of 0.3 seconds
        // takes 18 frames at 60 per second, so it is over before the next batch at 20 resets the
        // scale.
        if (frame++ % 20 == 0) {
            for (engine::Transform* t : transforms) {
                t->SetLocalScale(engine::Vec3(0.1f));
                tweens.ScaleTo(*t, engine::Vec3(1.0f), 0.3f, engine::Ease::InOutBack).OnComplete([t] {
                    t->SetLocalScale(engine::Vec3(1.0f));
                });
            }
        }
        engine.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * foods);
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

}  // namespace
