// The binary chunk writer (layout in undump.h). Pieces are gathered in a small staging area
// and handed to the writer when it fills, so that writers that copy each piece (string buffers,
// growing heap blocks) see a few large pieces rather than many four-byte ones.

#include <bit>
#include <cstring>

#include "script/lua/compiler/opcodes.h"
#include "script/lua/compiler/undump.h"

namespace {

// Pieces reach the writer in blocks of at most this many bytes, and a single value may be split
// between two blocks.
constexpr size_t kStagingSize = 1024;

// Once the writer refuses a block, mFailed stays set and every later piece is dropped. Header must
// run before Function, and Finish must run last so the bytes still staged get delivered.
class ChunkWriter {
public:
    ChunkWriter(lua_State* L, lua_Chunkwriter writer, void* data, bool bigEndian)
        : mL(L), mWriter(writer), mData(data), mBigEndian(bigEndian) {}

    // The result is false if any block was refused, including the final partial one flushed here.
    bool Finish() {
        Flush();
        return !mFailed;
    }

    void Header() {
        Bytes("\x1bLua", 4);
        Byte(kChunkVersion);
        Byte(mBigEndian ? 0 : 1);
        Byte(4);  // int
        Byte(4);  // size_t
        Byte(4);  // Instruction
        Byte(SIZE_OP);
        Byte(SIZE_A);
        Byte(SIZE_B);
        Byte(SIZE_C);
        Byte(8);  // number
        Number(kChunkTestNumber);
    }

    // A source equal to the parent's is written as absent, so nested functions from one source
    // carry it only once. The field order here must match the reader's Function step for step.
    void Function(const Proto* f, const TString* parentSource) {
        String(f->source == parentSource ? nullptr : f->source);
        Int(f->lineDefined);
        Byte(f->nups);
        Byte(f->numparams);
        Byte(f->is_vararg);
        Byte(f->maxstacksize);
        Int(f->sizelineinfo);
        for (int i = 0; i < f->sizelineinfo; i++)
            Int(f->lineinfo[i]);
        Int(f->sizelocvars);
        for (int i = 0; i < f->sizelocvars; i++) {
            String(f->locvars[i].varname);
            Int(f->locvars[i].startpc);
            Int(f->locvars[i].endpc);
        }
        Int(f->sizeupvalues);
        for (int i = 0; i < f->sizeupvalues; i++)
            String(f->upvalues[i]);
        Constants(f);
        Int(f->sizep);
        for (int i = 0; i < f->sizep; i++)
            Function(f->p[i], f->source);
        Int(f->sizecode);
        for (int i = 0; i < f->sizecode; i++)
            Word(luaP_plain(f->code[i]));  // a chunk holds no run forms
    }

private:
    // Each constant is written as its tag byte followed by a payload that depends on the tag.
    void Constants(const Proto* f) {
        Int(f->sizek);
        for (int i = 0; i < f->sizek; i++) {
            const TValue* o = &f->k[i];
            // Only these kinds are ever constants; any other tag is written alone, and the
            // reader refuses it.
            Byte(ttype(o));
            switch (ttype(o)) {
                case LUA_TNUMBER:
                    Number(nvalue(o));
                    break;
                case LUA_TSTRING:
                    String(tsvalue(o));
                    break;
                case LUA_TWSTRING:
                    WideString(tsvalue(o));
                    break;
                default:
                    break;
            }
        }
    }

    // Fills the staging area and flushes it whenever it is full. For example, with mUsed at 1022
    // and n at 4, two bytes are copied, the next pass flushes, and the last two bytes start a new
    // block.
    void Bytes(const void* b, size_t n) {
        const char* p = static_cast<const char*>(b);
        while (n > 0 && !mFailed) {
            if (mUsed == kStagingSize) Flush();
            size_t m = kStagingSize - mUsed < n ? kStagingSize - mUsed : n;
            memcpy(mStaging + mUsed, p, m);
            mUsed += m;
            p += m;
            n -= m;
        }
    }

    // mUsed is reset even after a failure, so bytes staged after a refusal are discarded, not
    // kept.
    void Flush() {
        if (mUsed > 0 && !mFailed && mWriter(mL, mStaging, mUsed, mData) == 0) mFailed = true;
        mUsed = 0;
    }

    void Byte(int b) {
        unsigned char c = static_cast<unsigned char>(b);
        Bytes(&c, 1);
    }

    // A multi-byte value in the chunk's byte order.
    void Ordered(const void* value, size_t n) {
        unsigned char bytes[8];
        memcpy(bytes, value, n);
        // Swaps only when the requested order differs from the host's. For example, on a
        // little-endian host with bigEndian false the comparison is false == true, so the bytes
        // stay as they are.
        if (mBigEndian == (std::endian::native == std::endian::little)) {
            for (size_t i = 0; i < n / 2; i++) {
                unsigned char t = bytes[i];
                bytes[i] = bytes[n - 1 - i];
                bytes[n - 1 - i] = t;
            }
        }
        Bytes(bytes, n);
    }

    void Word(uint32_t w) { Ordered(&w, 4); }
    void Int(int x) { Word(static_cast<uint32_t>(x)); }
    void Number(double d) { Ordered(&d, 8); }

    // The size counts the trailing zero: "ab" is written as the word 3 followed by 'a', 'b' and 0.
    // A size of 0 means no string.
    void String(const TString* s) {
        if (s == nullptr) {
            Word(0);
            return;
        }
        Word(s->len + 1);
        Bytes(getstr(s), s->len + 1);
    }

    // The loop runs through len so the terminating zero unit is included. Each unit follows the
    // chunk's byte order, unlike the bytes of an ordinary string.
    void WideString(const TString* s) {
        Word(s->len + 1);
        const char16_t* units = getwstr(s);
        for (uint32_t i = 0; i <= s->len; i++)
            Ordered(&units[i], 2);
    }

    lua_State* mL;
    lua_Chunkwriter mWriter;
    void* mData;
    bool mBigEndian;
    bool mFailed = false;
    size_t mUsed = 0;
    char mStaging[kStagingSize];
};

}  // namespace

// The main function gets a null parent source, so its own source is always compared against null.
bool luaU_dump(lua_State* L, const Proto* f, lua_Chunkwriter writer, void* data, bool bigEndian) {
    ChunkWriter w(L, writer, data, bigEndian);
    w.Header();
    w.Function(f, nullptr);
    return w.Finish();
}
