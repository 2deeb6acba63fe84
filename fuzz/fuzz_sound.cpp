// Sound headers as the headless backend reads them: the Ogg pages for the last granule position and the
// Vorbis identification header for the sample rate, then the sound played through to its end.
#include "base/platform.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::boot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::writeDataFile("fuzz/sound.ogg", data, size);
    PG50::TBackend* backend = PG50::TPlatform::GetInstance()->GetBackend();
    const PG50::BackendSoundId id = backend->LoadSound(fuzz::dataRoot() + "/fuzz/sound.ogg", (size & 1) != 0);
    if (id != 0) {
        const PG50::BackendVoiceId voice = backend->PlaySound(id, false, 1.0f, 0.0f);
        (void)backend->IsVoicePlaying(voice);
        backend->StopVoice(voice, 0.0f);
        backend->DestroySound(id);
    }
    fuzz::clearRecords();
    return 0;
}
