#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/AudioMixer.h"
#include "engine/AudioSource.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/HeadlessHost.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace engine;

TEST(HeadlessPlatform, SilentSinkLetsSoundsEndWithTheGameClock) {
    AudioMixer::Instance().StopAll();
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.SetPlatform(&platform);
    AudioSource* source = nullptr;
    host.Boot("Audio", [&](Scene&) { source = GameObject::Create("player")->AddComponent<AudioSource>(); });
    source->SetClip(std::make_shared<AudioClip>("beep", 44100, 1, std::vector<float>(44100 / 5, 0.1f)));
    source->Play();
    host.RunFor(0.1);
    EXPECT_TRUE(source->isPlaying());
    host.RunFor(0.2);
    EXPECT_FALSE(source->isPlaying());
    host.SetPlatform(nullptr);
}

TEST(HeadlessPlatform, ScriptedBackKeyLastsOneFrame) {
    platform::HeadlessPlatform platform;
    HeadlessHost host;
    host.SetPlatform(&platform);
    host.Boot("Keys", [](Scene&) {});
    platform.NextFrame();
    platform.BackKey();
    host.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    host.Step();
    EXPECT_TRUE(Input::GetBackKeyDown());
    host.Step();
    EXPECT_FALSE(Input::GetBackKeyDown());
    host.SetPlatform(nullptr);
}
