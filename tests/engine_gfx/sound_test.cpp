// Sounds by name, sound types and volumes, and the life of a voice on the virtual clock.
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

using PG50::TSound;
using PG50::TSoundInstanceRef;
using PG50::TSoundManager;
using PG50::TSoundRef;

// Plays named sounds on the headless backend and checks the voice records it keeps, so volumes,
// fades and loops can be compared without hearing anything. SetUp writes three short files once
// the base fixture has made the data folder. A test gets a sound by name, plays it, and looks up
// the instance's voice through Record. Time moves only through Backend().Advance, which makes the
// end of a voice exact to the millisecond. The sound manager is shared by all sounds, and the base
// fixture shuts it down after each test.
class SoundTest : public GfxTest {
protected:
    void SetUp() override {
        GfxTest::SetUp();
        // The files named .ogg hold WAV data as well. The tests depend on names and lengths, not
        // on the encoding.
        harness->WriteDataFile("audio/sfx/swap.ogg", MakeWav(100));
        harness->WriteDataFile("audio/music/menu.ogg", MakeWav(100));
        harness->WriteDataFile("audio/sfx/tick.wav", MakeWav(100));
    }
    // A missing voice fails the test but does not crash it. The empty record is static, so the
    // returned reference stays valid after the call.
    const THeadlessBackend::VoiceRecord& Record(const TSoundInstanceRef& instance) {
        const auto* record = Backend().FindVoice(instance->GetVoice());
        EXPECT_NE(record, nullptr);
        static const THeadlessBackend::VoiceRecord none;
        return record ? *record : none;
    }
};

TEST_F(SoundTest, GroupSuffixSetsTheSoundType) {
    struct Case {
        const char* name;
        int type;
        bool logged;
    };
    // A name without a suffix is a plain effect and logs nothing. A group that is out of range,
    // not a number, or replaced by another key also falls back to an effect, but with a debug
    // line.
    const Case cases[] = {
        {"audio/sfx/swap.ogg", PG50::kSoundEffect, false},
        {"audio/sfx/swap.ogg?group=0", PG50::kSoundEffect, false},
        {"audio/music/menu.ogg?group=1", PG50::kSoundMusic, false},
        {"audio/sfx/swap.ogg?group=2", PG50::kSoundVoice, false},
        {"audio/sfx/swap.ogg?group=3", PG50::kSoundEffect, true},
        {"audio/sfx/swap.ogg?group=x", PG50::kSoundEffect, true},
        {"audio/sfx/swap.ogg?volume=1", PG50::kSoundEffect, true},
    };
    for (const Case& c : cases) {
        harness->ClearDebug();
        TSoundRef sound = TSound::Get(c.name, true);
        ASSERT_NE(sound, nullptr) << c.name;
        EXPECT_EQ(sound->GetType(), c.type) << c.name;
        EXPECT_EQ(harness->DebugCount("unknown sound group"), c.logged ? 1u : 0u) << c.name;
        // The suffix is part of the key, and asking again with the same text while the first
        // reference is held returns the same object.
        EXPECT_EQ(sound, TSound::Get(c.name, true)) << "kept by full name: " << c.name;
    }
}

TEST_F(SoundTest, NameWithoutExtensionFindsOggThenWavAndMusicStreams) {
    TSoundRef effect = TSound::Get("audio/sfx/swap", true);
    TSoundRef tick = TSound::Get("audio/sfx/tick", true);
    TSoundRef music = TSound::Get("audio/music/menu.ogg?group=1", false);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(music, nullptr);
    // Only swap.ogg and tick.wav exist under these names, so the paths show which extension was
    // picked.
    EXPECT_TRUE(EndsWith(Backend().FindSound(effect->GetId())->path, "audio/sfx/swap.ogg"));
    EXPECT_TRUE(EndsWith(Backend().FindSound(tick->GetId())->path, "audio/sfx/tick.wav"));
    EXPECT_FALSE(Backend().FindSound(effect->GetId())->stream);
    EXPECT_TRUE(Backend().FindSound(music->GetId())->stream);
    EXPECT_TRUE(music->IsStreamed());
}

TEST_F(SoundTest, MissingSoundGivesEmptyRefAndOneDebugLine) {
    harness->ClearDebug();
    EXPECT_EQ(TSound::Get("audio/sfx/nothing.ogg", true), nullptr);
    // The second request for the same missing name must stay silent, so the count below is 1 and
    // not 2.
    EXPECT_EQ(TSound::Get("audio/sfx/nothing.ogg", true), nullptr);
    EXPECT_EQ(harness->DebugCount("audio/sfx/nothing.ogg"), 1u);
    // A name that leads out of the data folder gives an empty reference, and no failed name leaves
    // a sound in the backend.
    EXPECT_EQ(TSound::Get("../secret.ogg", true), nullptr);
    EXPECT_EQ(Backend().GetSoundCount(), 0u);
}

TEST_F(SoundTest, TypeVolumeChangesWhatAPlayingInstanceSounds) {
    TSoundManager* manager = TSoundManager::GetInstance();
    manager->SetTypeVolume(PG50::kSoundMusic, 0.5f);
    // Play takes the loop flag and the fade-in time in seconds. A new instance has volume 1, so it
    // starts at the type's 0.5.
    TSoundInstanceRef music = TSound::Get("audio/music/menu.ogg?group=1", false)->Play(true, 0);
    TSoundInstanceRef effect = TSound::Get("audio/sfx/swap.ogg", true)->Play(false, 0);
    EXPECT_FLOAT_EQ(Record(music).volume, 0.5f);
    EXPECT_TRUE(Record(music).loop);
    EXPECT_FLOAT_EQ(Record(effect).volume, 1.0f);

    music->SetVolume(0.8f);
    // The level heard is the instance volume times the type volume: 0.8 * 0.5 = 0.4 here, and 0.8
    // * 0.25 = 0.2 after the next change.
    EXPECT_FLOAT_EQ(Record(music).currentVolume, 0.4f);
    manager->SetTypeVolume(PG50::kSoundMusic, 0.25f);
    EXPECT_FLOAT_EQ(Record(music).currentVolume, 0.2f);
    EXPECT_FLOAT_EQ(music->GetEffectiveVolume(), 0.2f);
    EXPECT_FLOAT_EQ(Record(effect).currentVolume, 1.0f);   // another type is left alone

    manager->SetTypeVolume(PG50::kSoundEffect, 2.0f);       // clamped
    EXPECT_FLOAT_EQ(manager->GetTypeVolume(PG50::kSoundEffect), 1.0f);
    harness->ClearDebug();
    // There is no type 7, so the call is reported in the debug log.
    manager->SetTypeVolume(7, 0.1f);
    EXPECT_EQ(harness->DebugCount("SetTypeVolume"), 1u);

    // Later sounds of the type start at the new level too.
    TSoundInstanceRef again = TSound::Get("audio/music/menu.ogg?group=1", false)->Play(false, 0);
    EXPECT_FLOAT_EQ(Record(again).volume, 0.25f);
}

TEST_F(SoundTest, MasterVolumeZeroSilencesEverythingAndKeepsTheTypeVolumes) {
    TSoundManager* manager = TSoundManager::GetInstance();
    manager->SetTypeVolume(PG50::kSoundEffect, 0.6f);
    manager->SetTypeVolume(PG50::kSoundVoice, 0.9f);
    TSoundInstanceRef effect = TSound::Get("audio/sfx/swap.ogg", true)->Play(true, 0);
    TSoundInstanceRef voice = TSound::Get("audio/sfx/tick.wav?group=2", true)->Play(true, 0);
    // The master volume is a separate factor and does not overwrite the type volumes, so setting
    // it back to 1 restores 0.6 and 0.9 without any other call.
    manager->SetVolume(0);
    EXPECT_FLOAT_EQ(Record(effect).currentVolume, 0.0f);
    EXPECT_FLOAT_EQ(Record(voice).currentVolume, 0.0f);
    EXPECT_FLOAT_EQ(manager->GetTypeVolume(PG50::kSoundEffect), 0.6f);
    EXPECT_FLOAT_EQ(manager->GetTypeVolume(PG50::kSoundVoice), 0.9f);
    manager->SetVolume(1);
    EXPECT_FLOAT_EQ(Record(effect).currentVolume, 0.6f);
    EXPECT_FLOAT_EQ(Record(voice).currentVolume, 0.9f);
}

TEST_F(SoundTest, InstanceEndsOnTheVirtualClockAndKillMakesItDoneAtOnce) {
    TSoundRef swap = TSound::Get("audio/sfx/swap.ogg", true);
    TSoundInstanceRef once = swap->Play(false, 0);
    // The length is read from the record instead of assumed, so the steps below fit whatever
    // duration the backend works out.
    const uint32_t length = Record(once).durationMs;
    ASSERT_GT(length, 0u);
    EXPECT_FALSE(once->IsDonePlaying());
    EXPECT_TRUE(once->IsPlaying());
    // Checks the exact boundary: one millisecond before the end the instance still plays, and at
    // the full length it is done.
    Backend().Advance(length - 1);
    EXPECT_FALSE(once->IsDonePlaying());
    Backend().Advance(1);
    EXPECT_TRUE(once->IsDonePlaying());
    EXPECT_FALSE(once->IsPlaying());

    TSoundInstanceRef looping = swap->Play(true, 0);
    Backend().Advance(10 * length);
    EXPECT_FALSE(looping->IsDonePlaying());
    // The half second is only the fade in the backend. The instance itself counts as done
    // immediately.
    looping->Kill(0.5f);
    EXPECT_TRUE(looping->IsDonePlaying());
    EXPECT_TRUE(Record(looping).stopped);
    EXPECT_FLOAT_EQ(Record(looping).lastFadeSeconds, 0.5f);
    // A killed instance stays killed: volume changes do not reach the fading voice.
    const float before = Record(looping).currentVolume;
    looping->SetVolume(0.1f);
    EXPECT_FLOAT_EQ(Record(looping).currentVolume, before);
}

TEST_F(SoundTest, PauseStopsTheClockOfAVoiceUntilResumed) {
    TSoundInstanceRef tick = TSound::Get("audio/sfx/tick.wav", true)->Play(false, 0);
    const uint32_t length = Record(tick).durationMs;
    Backend().Advance(length / 2);
    tick->Pause(true, 0.2f);
    EXPECT_TRUE(tick->IsPaused());
    // A paused instance is neither playing nor done, so code that waits for the end must ask
    // IsDonePlaying and not the opposite of IsPlaying.
    EXPECT_FALSE(tick->IsPlaying());
    EXPECT_FALSE(tick->IsDonePlaying());
    EXPECT_TRUE(Record(tick).paused);
    EXPECT_FLOAT_EQ(Record(tick).lastFadeSeconds, 0.2f);
    // Ten lengths pass while paused and none of them may count. After the resume half the sound is
    // left, so one more full length is enough to end it.
    Backend().Advance(10 * length);
    EXPECT_FALSE(tick->IsDonePlaying());
    tick->Pause(false, 0.2f);
    EXPECT_TRUE(tick->IsPlaying());
    Backend().Advance(length);
    EXPECT_TRUE(tick->IsDonePlaying());
}

TEST_F(SoundTest, DroppedInstancesPlayOnUntilTheyEnd) {
    // The returned reference is dropped at once, so the manager itself has to keep track of the
    // instance while it sounds.
    TSound::Get("audio/sfx/swap.ogg", true)->Play(false, 0);
    TSound::Get("audio/sfx/swap.ogg", true)->Play(false, 0);
    TSoundManager* manager = TSoundManager::GetInstance();
    EXPECT_EQ(manager->GetActiveCount(), 2u);
    // A volume change still reaches them.
    manager->SetVolume(0.5f);
    for (const auto* v : Backend().GetVoices()) EXPECT_FLOAT_EQ(v->currentVolume, 0.5f);
    // Both voices play the same file and started at the same time, so one duration ends both.
    Backend().Advance(Backend().GetVoices().front()->durationMs);
    EXPECT_EQ(manager->GetActiveCount(), 0u);
}

TEST_F(SoundTest, FadeInIsPassedToTheBackend) {
    TSoundInstanceRef music = TSound::Get("audio/music/menu.ogg?group=1", false)->Play(true, 1.5f);
    EXPECT_FLOAT_EQ(Record(music).fadeInSeconds, 1.5f);
}

class SilentSoundTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // Audio is switched off after the base SetUp, which creates the backend, and before any
        // sound is requested.
        Backend().SetAudioAvailable(false);
    }
};

TEST_F(SilentSoundTest, WithoutAudioSoundsStillWorkAndAreDoneAtOnce) {
    TSoundRef swap = TSound::Get("audio/sfx/swap.ogg", true);
    ASSERT_NE(swap, nullptr);
    TSoundInstanceRef instance = swap->Play(true, 0);
    ASSERT_NE(instance, nullptr);
    // A looping instance is done at once too, so code waiting for it to end does not wait forever.
    EXPECT_TRUE(instance->IsDonePlaying());
    EXPECT_FALSE(instance->IsPlaying());
    // There is no voice behind this instance, so all three calls must pass without effect and
    // without creating one.
    instance->Pause(true, 0.2f);
    instance->SetVolume(0.5f);
    instance->Kill(0.5f);
    EXPECT_TRUE(Backend().GetVoices().empty());
    EXPECT_EQ(Backend().GetSoundCount(), 0u);
    // Missing files are still reported.
    harness->ClearDebug();
    // The file is looked for even when nothing can be played, so a wrong name shows up on a
    // machine without audio as well.
    EXPECT_EQ(TSound::Get("audio/sfx/absent.ogg", true), nullptr);
    EXPECT_EQ(harness->DebugCount("audio/sfx/absent.ogg"), 1u);
}

}  // namespace
}  // namespace gfxtest
