/*
 * Synthesises the music and effects as float samples, asks a speech program for the voices, and
 * stores the results as mono MP3 files. note() mixes tones into a growing buffer, normalise() sets
 * the peak level, and encodeMp3() converts to 16-bit samples, compresses them and writes the file.
 * writeSounds() runs these steps for the two music loops, then the effects, then the eighteen
 * voices, with chirp() standing in when speech yields no samples. The noise generator's state is
 * shared, so the order of calls affects the noise.
 */
#include "Audio.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <lame/lame.h>

#include "Files.h"
#include "Texts.h"

namespace resgen {

const char* const kMainMusicFile = "normal_bgm.mp3";

namespace {

const int kRate = 44100;
const float kPi = 3.14159265f;

using Pcm = std::vector<float>;

enum Wave { Sine, Square, Triangle, Saw, Noise };

// The boss music continues from wherever the main music left this, so swapping the two calls
// changes both files.
uint32_t noiseState = 0x1234567u;

float noise()
{
    noiseState = noiseState * 1664525u + 1013904223u;
    // Takes fifteen of the higher bits, 0 to 32767, and maps them to -1 up to just below 1.
    return ((noiseState >> 9) & 0x7fff) / 16384.0f - 1.0f;
}

float osc(Wave w, float phase)
{
    float p = phase - std::floor(phase);
    switch (w) {
    case Sine: return std::sin(2 * kPi * p);
    case Square: return p < 0.5f ? 0.6f : -0.6f;
    case Triangle: return 4 * std::fabs(p - 0.5f) - 1;
    case Saw: return (2 * p - 1) * 0.6f;
    case Noise: return noise();
    }
    return 0;
}

// A note with a sweep from f0 to f1 and a short attack / exponential release envelope.
void note(Pcm& pcm, float start, float dur, float f0, float f1, Wave w, float gain, float decay = 6.0f)
{
    size_t s0 = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    // Only ever grows the buffer, so a note may start before, inside or after earlier ones; gaps
    // stay silent.
    if (pcm.size() < s0 + n) pcm.resize(s0 + n, 0.0f);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate, u = static_cast<float>(i) / n;
        float f = f0 + (f1 - f0) * u;
        // Summing the frequency step by step keeps the wave continuous while the pitch slides.
        phase += f / kRate;
        // Rises over 5 ms, then decays by share of length rather than by seconds: with decay 6 the
        // level nears e^-6, about 0.0025, whatever the duration. The last 5% also fades linearly
        // to zero to avoid a click.
        float env = std::min(1.0f, t / 0.005f) * std::exp(-decay * u) * std::min(1.0f, (1 - u) / 0.05f);
        pcm[s0 + i] += osc(w, phase) * gain * env;
    }
}

float midi(int n) { return 440.0f * std::pow(2.0f, (n - 69) / 12.0f); }

bool encodeMp3(const std::string& path, const Pcm& pcm, int rate)
{
    lame_t gf = lame_init();
    if (!gf) return false;
    lame_set_in_samplerate(gf, rate);
    lame_set_out_samplerate(gf, rate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 96);
    lame_set_quality(gf, 5);
    lame_set_bWriteVbrTag(gf, 0);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return false;
    }
    std::vector<short> samples(pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        float v = std::max(-1.0f, std::min(1.0f, pcm[i]));
        samples[i] = static_cast<short>(std::lround(v * 32000));
    }
    // 1.25 bytes per sample plus 7200 is LAME's worst case for one encode call; the extra 16384
    // leaves room for the flush.
    std::vector<uint8_t> out(samples.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(gf, samples.data(), samples.data(), static_cast<int>(samples.size()), out.data(),
                               static_cast<int>(out.size()));
    if (n < 0) {
        lame_close(gf);
        return false;
    }
    // LAME holds back the last frames, so without the flush the end of the sound would be missing.
    int m = lame_encode_flush(gf, out.data() + n, static_cast<int>(out.size()) - n);
    lame_close(gf);
    if (m < 0) return false;
    out.resize(static_cast<size_t>(n + m));
    return writeFileIfChanged(path, out);
}

// Scales by peak / m, so a mix reaching 1.6 with peak 0.8 is halved. Silence is left alone, which
// avoids dividing by zero.
void normalise(Pcm& pcm, float peak)
{
    float m = 0;
    for (float v : pcm) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : pcm) v *= peak / m;
}

Pcm music(bool boss)
{
    // Four bars of a bouncy loop (boss: minor key, faster, heavier bass), repeated twice.
    const float bpm = boss ? 150.0f : 124.0f;
    const float beat = 60.0f / bpm;
    const int root = boss ? 45 : 48;
    static const int majorProg[4] = {0, 5, 7, 5};
    static const int minorProg[4] = {0, 8, 3, 7};
    // One melody note per beat, in semitones above root + 12, not above the bar's chord: the first
    // is 48 + 12 + 12 = 72, about 523 Hz.
    static const int majorMel[16] = {12, 16, 19, 16, 17, 21, 24, 21, 19, 23, 26, 23, 17, 21, 19, 16};
    static const int minorMel[16] = {12, 15, 19, 15, 20, 19, 15, 12, 15, 19, 22, 19, 19, 17, 15, 14};
    Pcm pcm;
    for (int rep = 0; rep < 2; ++rep)
        for (int bar = 0; bar < 4; ++bar) {
            float t0 = (rep * 4 + bar) * 4 * beat;
            int chord = root + (boss ? minorProg : majorProg)[bar];
            for (int b = 0; b < 8; ++b) {
                float t = t0 + b * beat / 2;
                note(pcm, t, beat / 2, midi(chord - 12 + (b % 2 ? 7 : 0)), midi(chord - 12 + (b % 2 ? 7 : 0)),
                     boss ? Saw : Triangle, 0.45f, 3.0f);
            }
            for (int b = 0; b < 4; ++b) {
                float t = t0 + b * beat;
                int m = root + 12 + (boss ? minorMel : majorMel)[bar * 4 + b];
                note(pcm, t, beat * 0.9f, midi(m), midi(m), Square, 0.22f, 2.5f);
                note(pcm, t, 0.12f, 120, 45, Sine, 0.7f, 8.0f);                          // kick
                if (b % 2) note(pcm, t, 0.1f, 0, 0, Noise, 0.25f, 10.0f);              // snare
                note(pcm, t + beat / 2, 0.04f, 0, 0, Noise, 0.1f, 12.0f);               // hat
            }
        }
    normalise(pcm, 0.8f);
    return pcm;
}

struct Effect {
    const char* file;
    void (*make)(Pcm&);
};

const Effect kEffects[] = {
    {"shoot.mp3", [](Pcm& p) { note(p, 0, 0.25f, 1400, 180, Square, 0.6f, 5); note(p, 0, 0.12f, 0, 0, Noise, 0.3f, 9); }},
    {"jump.mp3", [](Pcm& p) { note(p, 0, 0.28f, 300, 900, Square, 0.5f, 3); }},
    {"bleep.mp3", [](Pcm& p) { note(p, 0, 0.18f, 880, 880, Sine, 0.8f, 4); note(p, 0, 0.18f, 1760, 1760, Sine, 0.2f, 6); }},
    {"item.mp3", [](Pcm& p) {
         note(p, 0.00f, 0.12f, midi(76), midi(76), Square, 0.4f, 3);
         note(p, 0.08f, 0.12f, midi(79), midi(79), Square, 0.4f, 3);
         note(p, 0.16f, 0.25f, midi(84), midi(84), Square, 0.4f, 3);
     }},
    {"minion.mp3", [](Pcm& p) {
         for (int i = 0; i < 3; ++i) note(p, i * 0.14f, 0.16f, 220 - i * 30.0f, 330 - i * 40.0f, Saw, 0.5f, 2);
     }},
};

// Walks the chunks up to the data chunk and returns the first channel as floats. The result is
// empty for a short or foreign header, samples that are not 16-bit, or no data chunk.
Pcm readWavMono(const std::vector<uint8_t>& wav, int& rate)
{
    Pcm out;
    rate = 22050;
    if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0) return out;
    size_t pos = 12;
    int channels = 1, bits = 16;
    while (pos + 8 <= wav.size()) {
        uint32_t size = wav[pos + 4] | (wav[pos + 5] << 8) | (wav[pos + 6] << 16) | (static_cast<uint32_t>(wav[pos + 7]) << 24);
        const uint8_t* body = wav.data() + pos + 8;
        if (std::memcmp(wav.data() + pos, "fmt ", 4) == 0 && size >= 16) {
            channels = body[2] | (body[3] << 8);
            rate = static_cast<int>(body[4] | (body[5] << 8) | (body[6] << 16) | (static_cast<uint32_t>(body[7]) << 24));
            bits = body[14] | (body[15] << 8);
        } else if (std::memcmp(wav.data() + pos, "data", 4) == 0) {
            // espeak writes an unknown length when streaming: take what is there.
            size_t avail = wav.size() - pos - 8;
            size_t len = (size == 0 || size == 0xffffffffu || size > avail) ? avail : size;
            if (bits != 16 || channels < 1) return out;
            for (size_t i = 0; i + 2 * channels <= len; i += 2 * channels) {
                int16_t v = static_cast<int16_t>(body[i] | (body[i + 1] << 8));
                out.push_back(v / 32768.0f);
            }
            return out;
        }
        // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return out;
}

// Runs the program through the shell and parses the WAV from its output. If it cannot be run there
// are no bytes, so the result is empty and rate holds the parser's default.
Pcm speak(const std::string& program, const std::string& words, const char* variant, int pitch, int speed, int& rate)
{
    // The words and voice come from our own table, never from outside.
    std::string cmd = program + " --stdout -v en+" + variant + " -p " + std::to_string(pitch) + " -s " +
                      std::to_string(speed) + " \"" + words + "\" 2>/dev/null";
    std::vector<uint8_t> wav;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        uint8_t buf[8192];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) wav.insert(wav.end(), buf, buf + n);
        pclose(f);
    }
    return readWavMono(wav, rate);
}

// Two sweeps that meet at base * 1.5: character 1 goes from 335 up to 502.5, then down to 402 Hz.
Pcm chirp(int character)
{
    Pcm p;
    float base = 300 + character * 35.0f;
    note(p, 0, 0.15f, base, base * 1.5f, Triangle, 0.6f, 2);
    note(p, 0.15f, 0.2f, base * 1.5f, base * 1.2f, Triangle, 0.6f, 2);
    return p;
}

} // namespace

bool writeSounds(const std::string& dir, const std::string& espeakProgram)
{
    bool ok = encodeMp3(dir + "/" + kMainMusicFile, music(false), kRate);
    // The call stands before && ok so that it runs even after an earlier failure.
    ok = encodeMp3(dir + "/boss_bgm.mp3", music(true), kRate) && ok;
    for (const Effect& e : kEffects) {
        Pcm p;
        // Restarting the noise makes each effect independent of the music and of its place in the
        // table.
        noiseState = 0x1234567u;
        e.make(p);
        normalise(p, 0.85f);
        ok = encodeMp3(dir + "/" + e.file, p, kRate) && ok;
    }
    static const char* variants[18] = {"m3", "f2", "m7", "f4", "m5", "f1", "m1", "f5", "m2",
                                       "f3", "m6", "f2", "m4", "f4", "m2", "f5", "m1", "f1"};
    static const char* calls[6] = {"%s!", "Go %s!", "It's %s!", "%s, yeah!", "Here comes %s!", "%s wins!"};
    for (int c = 1; c <= 18; ++c) {
        char words[64];
        std::snprintf(words, sizeof words, calls[c % 6], characterName(c).latin.c_str());
        int rate = kRate;
        Pcm p;
        // Spreads pitch over 30 to 89 and speed over 150 to 209: character 1 gets 67 and 163.
        if (!espeakProgram.empty()) p = speak(espeakProgram, words, variants[c - 1], 30 + (c * 37) % 60, 150 + (c * 13) % 60, rate);
        if (p.empty()) {
            std::fprintf(stderr, "resgen: no speech for voice %d, using a chirp\n", c);
            p = chirp(c);
            // speak() may have set rate to the WAV default, but the chirp is built at kRate.
            rate = kRate;
        }
        normalise(p, 0.9f);
        char file[64];
        std::snprintf(file, sizeof file, "/voice/char%d.mp3", c);
        ok = encodeMp3(dir + file, p, rate) && ok;
    }
    return ok;
}

} // namespace resgen
