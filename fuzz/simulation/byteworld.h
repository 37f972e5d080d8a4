// The fuzz targets' world of bytes: the input read in turn (from the start again when it runs
// out), and a world (GObjectListener) whose every answer is read from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "simulation/objectlistener.h"

namespace fuzzworld {

// The input's bytes, read in turn and from the start again when they run out.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    uint8_t Next() {
        if (mSize == 0) return 0;
        const uint8_t byte = mData[mAt];
        mAt = (mAt + 1) % mSize;
        return byte;
    }
    int32_t NextInt() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | Next();
        int32_t signedValue;
        std::memcpy(&signedValue, &value, sizeof(value));
        return signedValue;
    }
    // Mostly ordinary values, sometimes the extremes a damaged save may hold.
    float NextFloat() {
        static const float kOdd[] = {0.0f,
                                     -1.0f,
                                     1e30f,
                                     -1e30f,
                                     std::numeric_limits<float>::quiet_NaN(),
                                     std::numeric_limits<float>::infinity(),
                                     0.5f,
                                     1e-30f};
        const uint8_t byte = Next();
        if (byte < 16) return kOdd[byte % 8];
        return static_cast<float>(static_cast<int8_t>(Next())) * 0.75f;
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

class ByteWorld : public GObjectListener {
public:
    explicit ByteWorld(Bytes& bytes) : mBytes(bytes) {}

    void OnTaskCompleted(GTaskData*) override {}
    bool ResetTaskAnimations(GTaskData*) override { return true; }
    bool StartTask(int, GObject*, GObject*) override {
        ++starts;
        return (mBytes.Next() & 1) != 0;
    }
    void Transform(GObject*, const str&) override {}
    void OnObjectEvent(GObject*, GObject*) override {}
    bool IsEventSet(int) override { return (mBytes.Next() & 1) != 0; }
    void FireWorldEvent(int) override {}
    bool IsCounterClear() override { return (mBytes.Next() & 1) != 0; }
    bool OnCreatureDeath(GObject*, int) override { return false; }
    int RollOutcome() override { return mBytes.Next() % 7; }
    int GetRegistryValue(int) override { return mBytes.NextInt(); }
    int GetTaskBonusPercents(int) override { return mBytes.NextInt(); }
    GObject* GetPairedObject(GObject*) override { return paired; }
    float GetSpeedValue() override { return mBytes.NextFloat(); }
    void SetArkMaterials(GObject*) override {}
    bool IsLastPairReady() override { return (mBytes.Next() & 1) != 0; }
    bool IsCarrierAtStep() override { return (mBytes.Next() & 1) != 0; }

    int starts = 0;
    // The partner of every object; none by default.
    GObject* paired = nullptr;

private:
    Bytes& mBytes;
};

}  // namespace fuzzworld
