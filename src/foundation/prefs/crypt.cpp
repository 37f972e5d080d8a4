/*
 * Turns a key text into a Blowfish cipher shared through a one-entry cache, and applies the
 * measure-then-write convention of Encrypt and Decrypt to it. Each call measures first and writes
 * only when out is large enough, so a caller without a known size calls twice, as DecryptString
 * does.
 */
#include "foundation/prefs/crypt.h"

#include <cstring>
#include <mutex>
#include <vector>

#include "foundation/prefs/base64.h"
#include "foundation/prefs/blowfish.h"

namespace {

constexpr unsigned int kKeyLength = 12;
constexpr unsigned int kKeyTail = 9;
// The key text's bytes once decoded: three for every four characters.
constexpr size_t kKeyBytes = kKeyLength / 4 * 3;

// The cipher of the last key made, for the next object of that key.
struct LastCipher {
    std::mutex lock;
    uint8_t key[kKeyBytes] = {};
    std::shared_ptr<const TBlowfish> cipher;
};

LastCipher& Last() {
    static LastCipher* last = new LastCipher();  // never destroyed: a TCrypt may outlive statics
    return *last;
}

// The one-entry cache is checked under the lock. A miss builds the key schedule outside the lock,
// so another thread may build the same one, and whichever is stored last replaces the cached
// cipher. Alternating between two keys rebuilds each time.
std::shared_ptr<const TBlowfish> CipherOf(const uint8_t (&key)[kKeyBytes]) {
    LastCipher& last = Last();
    {
        std::lock_guard<std::mutex> hold(last.lock);
        if (last.cipher != nullptr && std::memcmp(last.key, key, kKeyBytes) == 0)
            return last.cipher;
    }
    auto cipher = std::make_shared<TBlowfish>();
    cipher->SetKey(key, static_cast<int>(kKeyBytes));
    std::lock_guard<std::mutex> hold(last.lock);
    std::memcpy(last.key, key, kKeyBytes);
    last.cipher = cipher;
    return cipher;
}

}  // namespace

str TCrypt::PrepareKey(const str& key) {
    str text = key;
    // "abc" is filled to "abcAAAAAAAAA". "abcdefghijklmn" is cut to "abcdefghijkl", then its tail
    // "jkl" becomes "AAA", giving "abcdefghiAAA".
    if (text.Length() != kKeyLength) text = (text + "AAAAAAAAAAAA").Substring(0, kKeyLength);
    if (text.Substring(kKeyTail) != str("AAA")) text = text.Substring(0, kKeyTail) + "AAA";
    return text;
}

TCrypt::TCrypt(const str& key) {
    str text = PrepareKey(key);
    // All nine bytes key the cipher, even when a "=" in the text makes the decoder count fewer.
    uint8_t bytes[kKeyBytes];
    Base64Decode(bytes, text.c_str(), static_cast<int>(kKeyLength));
    mCipher = CipherOf(bytes);
}

TCrypt::~TCrypt() = default;

int TCrypt::Encrypt(const void* data, int length, void* out, int capacity, bool base64) {
    if (data == nullptr || length < 0) length = 0;
    // The measured size: 13 bytes need 16, and 16 bytes need 24, a whole block more.
    int raw = length / 8 * 8 + 8;
    int needed = base64 ? Base64EncodedSize(raw) + 1 : raw;
    if (out == nullptr || capacity < needed) return needed;
    std::vector<uint8_t> sealed = mCipher->EncryptBuffer(static_cast<const uint8_t*>(data), length);
    if (base64) {
        char* text = static_cast<char*>(out);
        int written = Base64Encode(text, sealed.data(), static_cast<int>(sealed.size()));
        text[written] = '\0';
    } else {
        std::memcpy(out, sealed.data(), sealed.size());
    }
    mLastLength = needed;
    return 0;
}

int TCrypt::Decrypt(const void* data, int length, void* out, int capacity, bool base64) {
    if (data == nullptr || length < 0) length = 0;
    std::vector<uint8_t> plain;
    if (base64) {
        // Sized from the text's length. count is what the decoder actually produced, and only that
        // many bytes go to the cipher.
        std::vector<uint8_t> sealed(static_cast<size_t>(Base64DecodedSize(length)));
        int count = Base64Decode(sealed.data(), static_cast<const char*>(data), length);
        plain = mCipher->DecryptBuffer(sealed.data(), count);
    } else {
        plain = mCipher->DecryptBuffer(static_cast<const uint8_t*>(data), length);
    }
    int needed = static_cast<int>(plain.size());
    if (out == nullptr || capacity < needed) return needed;
    if (needed > 0) std::memcpy(out, plain.data(), plain.size());
    mLastLength = needed;
    return 0;
}

str TCrypt::DecryptString(const str& text) {
    int length = static_cast<int>(text.Length());
    // Asks for the size first, then deciphers into a buffer of exactly that size.
    int needed = Decrypt(text.c_str(), length, nullptr, 0, true);
    if (needed <= 0) return str();
    std::vector<char> buffer(static_cast<size_t>(needed));
    Decrypt(text.c_str(), length, buffer.data(), needed, true);
    size_t end = 0;
    // Anything after the first NUL is dropped from the text.
    while (end < buffer.size() && buffer[end] != '\0')
        ++end;
    return str(buffer.data(), static_cast<int>(end));
}
