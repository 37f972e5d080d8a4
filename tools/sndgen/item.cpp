/*
 * Turns an item name such as "sfx/picked_up" into game files. The folder picks a row of kClasses,
 * and the source text under that folder is rendered: a score for music, a recipe otherwise, once
 * per voice pack for voices. Each render is finished with the class's loudness pair, converted to
 * 16-bit PCM, encoded as Ogg Vorbis and measured. Every variant is made in memory before any file
 * is written, so a render or encoder failure writes nothing for the item.
 */
#include "item.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "dsp.h"
#include "oggwriter.h"
#include "outputfile.h"
#include "recipe.h"
#include "score.h"

namespace sndgen {
namespace {

// Music sits under the effects; ambience well under both; voices as clear as effects.
const ItemClass kClasses[] = {
    {"music", "audio/music", false, {-20.0, -3.0}, 0.4f},
    {"sfx", "audio/sfx", false, {-17.0, -3.0}, 0.3f},
    {"voice", "audio/sfx", true, {-17.0, -3.0}, 0.3f},
    {"ambience", "audio/sfx", false, {-26.0, -6.0}, 0.3f},
};

// Writes the low bytes of value least significant first, as the WAV header needs: 0x0102 with
// bytes 2 gives 0x02 then 0x01.
void AppendLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// The name is padded to 28 columns and the length is sound.length over kRate; the seam ratio
// appears only for loops. Summary in main reads these lines back by their first word, the seconds
// before " s" and the number after "made in ", so those parts must keep their form.
std::string Figures(const std::string& name, const Sound& sound, const std::vector<int16_t>& pcm,
                    double seconds) {
    // Measures the 16-bit samples that go into the files, not the float mix.
    const Measure measure = MeasureSound(pcm, sound.channels, sound.loop);
    char line[256];
    std::snprintf(line, sizeof line, "%-28s %7.3f s  peak %6.1f dBFS  rms %6.1f dBFS", name.c_str(),
                  static_cast<double>(sound.length) / kRate, measure.peakDb, measure.rmsDb);
    std::string text = line;
    if (sound.loop) {
        std::snprintf(line, sizeof line, "  seam %.2f", measure.seamRatio);
        text += line;
    }
    std::snprintf(line, sizeof line, "  made in %.2f s", seconds);
    return text + line;
}

}  // namespace

// The pointer is into the static table, so it stays valid; an unknown folder gives nullptr.
const ItemClass* ClassOf(const std::string& folder) {
    for (const ItemClass& c : kClasses) {
        if (folder == c.folder) return &c;
    }
    return nullptr;
}

namespace {

// The Ogg Vorbis bytes of interleaved PCM, which the encoder borrows and hands back: the item
// keeps the same samples for its figures and its reel.
std::string EncodePcm(std::vector<int16_t>& pcm, int channels, const std::string& name,
                      float quality) {
    oggfile::OggSound ogg;
    ogg.rate = kRate;
    ogg.channels = channels;
    ogg.quality = quality;
    // Masked to 31 bits so the serial cast to int is never negative.
    ogg.serial = static_cast<int>(SeedOf(name) & 0x7fffffff);
    ogg.samples = std::move(pcm);
    std::string bytes = oggfile::WriteOgg(ogg);
    // Without this the caller's vector would be left moved-from, yet MakeItem reads it after
    // encoding for its figures and reel WAV.
    pcm = std::move(ogg.samples);
    return bytes;
}

}  // namespace

std::string EncodeSound(const Sound& sound, const std::string& name, float quality) {
    std::vector<int16_t> pcm = ToPcm(sound.samples);
    return EncodePcm(pcm, sound.channels, name, quality);
}

// A 44-byte PCM header, then the samples. The RIFF size is 36 plus the data bytes, which is the
// whole file less 8: for 1000 stereo frames (2000 samples) data is 4000 and the RIFF size 4036.
std::string WavBytes(const std::vector<int16_t>& samples, int channels) {
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    AppendLittle(out, 36 + data, 4);
    out += "WAVEfmt ";
    AppendLittle(out, 16, 4);
    AppendLittle(out, 1, 2);  // PCM
    AppendLittle(out, static_cast<uint32_t>(channels), 2);
    AppendLittle(out, kRate, 4);
    AppendLittle(out, static_cast<uint32_t>(kRate * channels * 2), 4);
    AppendLittle(out, static_cast<uint32_t>(channels * 2), 2);
    AppendLittle(out, 16, 2);
    out += "data";
    AppendLittle(out, data, 4);
    for (int16_t s : samples)
        AppendLittle(out, static_cast<uint16_t>(s), 2);
    return out;
}

bool MakeItem(const ItemOptions& options, const InstrumentFile& instruments,
              const std::string& item, std::vector<std::string>* lines, std::string* error) {
    const size_t slash = item.find('/');
    const ItemClass* itemClass =
        slash == std::string::npos ? nullptr : ClassOf(item.substr(0, slash));
    const std::string name = slash == std::string::npos ? item : item.substr(slash + 1);
    // Fails before any reading: "voice" has no slash, "sfx/a/b" leaves a slash in the name,
    // "props/x" has no class and "sfx/" has an empty name.
    if (itemClass == nullptr || name.empty() || name.find('/') != std::string::npos) {
        *error = item + ": an item is music/NAME, sfx/NAME, voice/NAME or ambience/NAME";
        return false;
    }
    namespace fs = std::filesystem;
    const std::string source =
        (fs::path(options.sources) / itemClass->folder / (name + ".txt")).string();
    // Every variant is rendered and encoded before the first is written.
    struct Output {
        std::string file;
        std::string ogg;
        std::vector<int16_t> pcm;
        std::string figures;
        int channels = 1;
    };
    std::vector<Output> outputs;
    // Voice items index instruments.voicePacks 0 to 4.
    const int variants = itemClass->voicePacks ? 5 : 1;
    for (int v = 0; v < variants; ++v) {
        const auto start = std::chrono::steady_clock::now();
        Sound sound;
        // A non-voice recipe gets a default VoicePack, with pitch and formant 1.
        bool ok =
            std::string(itemClass->folder) == "music"
                ? RenderScore(source, instruments, &sound, error)
                : RenderRecipe(source, instruments,
                               itemClass->voicePacks ? instruments.voicePacks[v] : VoicePack{},
                               &sound, error);
        if (!ok) return false;
        Finish(sound, itemClass->loudness);
        Output output;
        // Pack variants are named vp1_NAME to vp5_NAME; the others keep NAME.
        output.file = (itemClass->voicePacks ? "vp" + std::to_string(v + 1) + "_" : "") + name;
        output.pcm = ToPcm(sound.samples);
        output.ogg = EncodePcm(output.pcm, sound.channels, output.file, itemClass->quality);
        if (output.ogg.empty()) {
            *error = source + ": the encoder refused the sound";
            return false;
        }
        output.channels = sound.channels;
        // Wall time on the steady clock, covering render, finish, conversion and encoding of this
        // variant.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        output.figures = Figures(output.file, sound, output.pcm, seconds);
        // The PCM is kept only for the reel WAV, so held variants otherwise carry just their Ogg
        // bytes.
        if (options.reel.empty()) output.pcm.clear();
        outputs.push_back(std::move(output));
    }
    // Directory errors are ignored here: a folder that cannot be made shows up as a failed write
    // below.
    std::error_code ignored;
    fs::create_directories(fs::path(options.out) / itemClass->outFolder, ignored);
    std::string report;
    for (const Output& output : outputs) {
        const std::string path =
            (fs::path(options.out) / itemClass->outFolder / (output.file + ".ogg")).string();
        // A failure here returns with earlier variants' files already written.
        if (!tools::WriteOutputFile(path, output.ogg, error)) return false;
        if (!options.reel.empty()) {
            fs::create_directories(options.reel, ignored);
            const std::string wav = (fs::path(options.reel) / (output.file + ".wav")).string();
            if (!tools::WriteOutputFile(wav, WavBytes(output.pcm, output.channels), error))
                return false;
        }
        report += output.figures + "\n";
        lines->push_back(output.figures);
    }
    // One figures file per item, e.g. voice_pickedup.txt, holding one line per variant.
    if (!options.reel.empty()) {
        const std::string path =
            (fs::path(options.reel) / (std::string(itemClass->folder) + "_" + name + ".txt"))
                .string();
        if (!tools::WriteOutputFile(path, report, error)) return false;
    }
    return true;
}

}  // namespace sndgen
