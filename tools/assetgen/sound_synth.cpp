// The sound recipes and the WAV writer.

#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace assetgen {
namespace {

// Turns a row of the asset list into placeholder audio. The row's shape picks an entry of a wave
// table, its options override that entry's defaults, and one of three generators fills a float
// buffer, which is then scaled to the gain and, for a file, packed as WAV bytes. A row has to pass
// checkSoundRow first, because soundSamples uses the looked-up wave without testing it. Generators
// need only get their parts right relative to each other, since the overall peak is set
// afterwards. Noise starts from a fixed seed on every call, so nothing carries over between
// sounds.
constexpr float kTwoPi = 6.2831853f;

struct Wave {
  const char* name = nullptr;
  float length = 0;  // seconds, when the row gives none
  float pitch = 0;   // Hz, when the row gives none
  float gain = 0;    // peak, when the row gives none
  bool loops = false;
};

// Peaks stay well below full scale: placeholders should never be harsh.
constexpr Wave kWaves[] = {
    {"click", 0.14f, 700, 0.5f, false},      {"tap", 0.09f, 1300, 0.45f, false},
    {"sparkle", 0.8f, 1046.5f, 0.4f, false}, {"slide", 0.36f, 500, 0.35f, false},
    {"water", 2.0f, 0, 0.22f, true},         {"swish", 0.42f, 0, 0.35f, false},
    {"snap", 0.16f, 2600, 0.4f, false},      {"pop", 0.28f, 900, 0.5f, false},
    {"tune", 16.f, 0, 0.3f, true},           {"shutter", 0.3f, 1800, 0.45f, false},
};

// The match is exact and case-sensitive. The result points into the static table, so it never
// dangles; an unknown name gives null.
const Wave* findWave(const std::string& name) {
  for (const Wave& w : kWaves)
    if (name == w.name) return &w;
  return nullptr;
}

// A xorshift generator: the state must never be zero, or it would stay zero. The top 24 bits
// divided by 2^23 give 0 up to just under 2, so next() returns -1 up to just under 1.
struct Noise {
  unsigned s = 0x1234567u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s >> 8) / 8388608.f - 1.f;
  }
};

// Two-pole state-variable filter; read low and band after each step. It is stable only for
// cutoffs up to about a sixth of the sample rate, so higher ones are held there.
struct Svf {
  float low = 0, band = 0;
  void step(float in, float cutoff, float q) {
    // The cap is 22050 * 0.15 = 3307.5 Hz, where f is about 0.91. A larger q means more damping
    // here, not more resonance.
    const float f =
        2.f * std::sin(3.14159265f * std::min(cutoff, kSampleRate * 0.15f) / kSampleRate);
    // The order matters: low moves on with the old band, high is taken from the new low, and band
    // is updated last.
    low += f * band;
    const float high = in - low - q * band;
    band += f * high;
  }
};

// Rises in a straight line to 1 over the attack, then falls to about 0.37 after each further tau.
// Negative time gives silence, so a caller can delay a part by subtracting its start time.
float decay(float t, float attack, float tau) {
  if (t < 0) return 0;
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}

// A soft bell: a sine with a quieter inharmonic partial, as a toy piano or music box.
float bell(float t, float f, float tau) {
  if (t < 0) return 0;
  return decay(t, 0.004f, tau) *
         (std::sin(kTwoPi * f * t) +
          0.25f * std::sin(kTwoPi * f * 2.76f * t) * std::exp(-t / (tau * 0.3f)));
}

float noteHz(int semitonesFromC5) {
  return 523.25f * std::pow(2.f, semitonesFromC5 / 12.f);
}

// Mixes the note in rather than overwriting, and carries whatever passes the end round to the
// start. Needs a non-empty buffer and a start that is not negative. The melody note on beat 30
// starts at sample 330750 of 352800, so the second half of its 44100 samples lands at the
// beginning.
void addWrapped(std::vector<float>& out, int start, const std::vector<float>& note) {
  const int n = int(out.size());
  for (std::size_t i = 0; i < note.size(); ++i)
    out[std::size_t((start + int(i)) % n)] += note[i];
}

// 8 bars of 4 beats at 120 a minute over C, Am, F, G twice; every tail wraps round to the
// start, so the loop has no seam.
void tune(std::vector<float>& out) {
  // 11025 samples; the 32 beats make 352800, exactly the 16 s that soundSamples allocates for the
  // tune.
  const int beat = kSampleRate / 2;
  const int roots[8] = {-24, -15, -19, -17, -24, -15, -19, -17};  // C3 A2 F2 G2 from C5
  const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
  // One entry a beat, in semitones from C5; -99 starts no new note.
  const int melody[32] = {4, 7, 9, 7,  4, 2, 0, -99, 0, 2, 4, 7, 2, -99, -99, -99,
                          4, 7, 9, 12, 9, 7, 4, -99, 2, 4, 7, 4, 2, 0,   2,   -99};
  const auto render = [&](float seconds, auto fn) {
    std::vector<float> v(std::size_t(seconds * kSampleRate));
    for (std::size_t i = 0; i < v.size(); ++i)
      v[i] = fn(float(i) / kSampleRate);
    return v;
  };
  for (int bar = 0; bar < 8; ++bar) {
    for (int b : {0, 2}) {
      const float f = noteHz(roots[bar]);
      addWrapped(out, (bar * 4 + b) * beat, render(1.2f, [&](float t) {
                   return 0.5f * decay(t, 0.01f, 0.45f) *
                          (std::sin(kTwoPi * f * t) + 0.2f * std::sin(kTwoPi * 2 * f * t));
                 }));
    }
    for (int e = 0; e < 8; ++e) {
      // The chord's three notes run upwards, then repeat an octave higher, then start again, all
      // an octave down. Over C the eight steps are -12, -8, -5, 0, 4, 7, -12, -8.
      const float f = noteHz(chords[bar % 4][e % 3] + (e % 6 < 3 ? 0 : 12) - 12);
      // Multiplying before halving keeps the half beats from drifting, as a beat is an odd number
      // of samples: step 2 lands on 11025, where 2 * (11025 / 2) would give 11024.
      addWrapped(out, bar * 4 * beat + e * beat / 2,
                 render(0.9f, [&](float t) { return 0.16f * bell(t, f, 0.35f); }));
    }
  }
  for (int i = 0; i < 32; ++i) {
    if (melody[i] < -50) continue;
    const float f = noteHz(melody[i]);
    // A note followed by a rest decays half as fast, so it fills the gap.
    const float ring = (i + 1 < 32 && melody[i + 1] < -50) ? 0.9f : 0.45f;
    addWrapped(out, i * beat, render(2.f, [&](float t) { return 0.42f * bell(t, f, ring); }));
  }
}

void water(std::vector<float>& out, int extra) {
  Noise n;
  Svf lp, hp;
  std::vector<float> raw(out.size() + std::size_t(extra));
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const float w = n.next();
    lp.step(w, 2600, 0.9f);
    hp.step(lp.low, 300, 1.2f);
    // What passes 2600 Hz less what passes 300 Hz leaves the band between; hp is used for its low
    // output.
    const float hiss = lp.low - hp.low;
    // small droplet ticks ride on the hiss
    const float drip = (n.next() > 0.9985f) ? 1.f : 0.f;
    // A tick has a chance of 0.00075 a sample, about 16 a second, and the last draw gives it a
    // random sign and height.
    raw[i] = 0.8f * hiss + 0.6f * drip * n.next();
  }
  // Cross-fade the tail into the head so the end runs on into the start.
  const std::size_t len = out.size(), fade = std::size_t(extra);
  for (std::size_t i = 0; i < len; ++i)
    out[i] = raw[i];
  for (std::size_t i = 0; i < fade; ++i) {
    const float t = float(i) / float(fade);
    // At i = 0 the output is raw[len], the sample that follows the loop's last one, so the join is
    // continuous. The square roots keep the loudness of the noise even through the blend.
    out[i] = raw[i] * std::sqrt(t) + raw[len + i] * std::sqrt(1 - t);
  }
}

// Computes one sample at a time, in order, because the noise and filter states carry on from the
// sample before. A wave added to the table also needs a branch here, or it comes out silent.
void effect(const Wave& w, float pitch, std::vector<float>& out) {
  Noise n;
  Svf f;
  const float len = float(out.size()) / kSampleRate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = float(i) / kSampleRate;
    float v = 0;
    const std::string_view name = w.name;
    if (name == "click") {
      // With the default 700 Hz, fr climbs from 525 to 875 in the first 30 ms and then holds.
      const float fr = pitch * (0.75f + 0.5f * std::min(t / 0.03f, 1.f));
      v = decay(t, 0.002f, 0.035f) *
          (std::sin(kTwoPi * fr * t) + 0.2f * std::sin(kTwoPi * 2 * fr * t));
    } else if (name == "tap") {
      f.step(n.next(), 3000, 1.f);
      v = decay(t, 0.001f, 0.018f) * std::sin(kTwoPi * pitch * t) +
          0.3f * decay(t, 0.0005f, 0.004f) * f.band;
    } else if (name == "sparkle") {
      // A rising major chord up to the octave, each note 65 ms after the last; bell stays silent
      // until a note's own time reaches zero.
      const int steps[4] = {0, 4, 7, 12};
      for (int k = 0; k < 4; ++k)
        v += 0.5f * bell(t - 0.065f * k, pitch * std::pow(2.f, steps[k] / 12.f), 0.22f);
    } else if (name == "slide") {
      f.step(n.next(), pitch + 1800 * t / len, 0.5f);
      v = f.band * std::sin(3.14159265f * t / len);
    } else if (name == "swish") {
      f.step(n.next(), 900 + 500 * std::sin(3.14159265f * t / len), 0.7f);
      // t stays below len, so the sine is not negative; a negative base with this power would give
      // NaN.
      v = f.low * std::pow(std::sin(3.14159265f * t / len), 1.5f);
    } else if (name == "snap") {
      f.step(n.next(), 5000, 1.f);
      v = 0.6f * decay(t, 0.0005f, 0.003f) * f.band +
          decay(t, 0.001f, 0.04f) *
              (std::sin(kTwoPi * pitch * t) + 0.5f * std::sin(kTwoPi * pitch * 1.5f * t));
    } else if (name == "pop") {
      const auto blip = [&](float tt, float hz) {
        if (tt < 0) return 0.f;
        // fr falls quickly from hz towards a quarter of it: 900 Hz heads for 225.
        const float fr = hz * (0.25f + 0.75f * std::exp(-tt / 0.025f));
        return decay(tt, 0.002f, 0.05f) * std::sin(kTwoPi * fr * tt);
      };
      v = blip(t, pitch) + 0.5f * blip(t - 0.09f, pitch * 1.4f);
    } else if (name == "shutter") {
      // The blades opening, then closing a little lower: two clacks of filtered noise.
      f.step(n.next(), pitch, 0.8f);
      const auto clack = [](float tt) { return tt < 0 ? 0.f : decay(tt, 0.0008f, 0.012f); };
      v = f.band * (clack(t) + 0.8f * clack(t - 0.11f)) +
          0.3f * clack(t - 0.11f) * std::sin(kTwoPi * pitch * 0.35f * t);
    }
    out[i] = v;
  }
}

std::vector<std::uint8_t> wav(const std::vector<float>& samples) {
  std::vector<std::uint8_t> out;
  out.reserve(44 + samples.size() * 2);
  // Writing byte by byte, lowest first, gives the little-endian order WAV needs on any host.
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(std::uint8_t(v >> (8 * i)));
  };
  const auto u16 = [&](std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
  };
  const auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i)
      out.push_back(std::uint8_t(t[i]));
  };
  const std::uint32_t data = std::uint32_t(samples.size() * 2);
  tag("RIFF");
  // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36.
  u32(36 + data);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  tag("data");
  u32(data);
  // Clamping first keeps the rounded value within 16 bits; 1 becomes 32767 and -1 becomes -32767.
  for (float s : samples)
    u16(std::uint16_t(std::int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f))));
  return out;
}

}  // namespace

std::string checkSoundRow(const Row& row) {
  if (!findWave(row.shape)) {
    std::string names;
    for (const Wave& w : kWaves)
      names += std::string(names.empty() ? "" : ", ") + w.name;
    return "unknown wave \"" + row.shape + "\" (waves: " + names + ")";
  }
  if (!row.members.empty()) return "sounds are single files, not families";
  // Refused outright because soundSamples would ignore the option.
  if (row.shape == "tune" && row.has("length"))
    return "the tune's length is set by its score (16 s)";
  for (const auto& [key, value] : row.options) {
    float v = 0;
    if (key != "length" && key != "pitch" && key != "gain")
      return "unknown option \"" + key + "\" for a sound";
    if (!parseNumber(value, v)) return key + " needs a number, not \"" + value + "\"";
    if (key == "length" && (v < 0.05f || v > 30)) return "length must be 0.05 to 30 seconds";
    if (key == "pitch" && (v < 20 || v > 8000)) return "pitch must be 20 to 8000 Hz";
    if (key == "gain" && (v <= 0 || v > 1)) return "gain must be above 0 and at most 1";
  }
  return "";
}

std::vector<float> soundSamples(const Row& row) {
  const Wave& w = *findWave(row.shape);
  float length = w.length, pitch = w.pitch, gain = w.gain;
  if (row.has("length")) parseNumber(row.option("length"), length);
  if (row.has("pitch")) parseNumber(row.option("pitch"), pitch);
  if (row.has("gain")) parseNumber(row.option("gain"), gain);
  // The tune's loop is whole bars: its length is fixed by the score.
  std::vector<float> s(
      std::size_t((std::string_view(w.name) == "tune" ? 16.f : length) * kSampleRate));
  if (std::string_view(w.name) == "tune")
    tune(s);
  else if (std::string_view(w.name) == "water")
    water(s, kSampleRate / 5);
  else
    effect(w, pitch, s);

  // The small floor avoids dividing by zero when the buffer is silent.
  float peak = 1e-6f;
  for (float& v : s) {
    if (!std::isfinite(v)) v = 0;
    peak = std::max(peak, std::fabs(v));
  }
  // The loudest sample now sits exactly at the gain: with a peak of 2 and a gain of 0.5,
  // everything is multiplied by 0.25.
  for (float& v : s)
    v *= gain / peak;
  // Loops are left alone, as a fade would put a dip at the seam.
  if (!w.loops) {
    // fade the last few milliseconds so no sound ends in a click
    const std::size_t fade = std::min<std::size_t>(s.size(), kSampleRate / 200);
    // Counts back from the end over at most 110 samples, about 5 ms; the very last sample becomes
    // 0.
    for (std::size_t i = 0; i < fade; ++i)
      s[s.size() - 1 - i] *= float(i) / float(fade);
  }
  return s;
}

std::vector<std::uint8_t> synthesiseSound(const Row& row) {
  return wav(soundSamples(row));
}

}  // namespace assetgen
