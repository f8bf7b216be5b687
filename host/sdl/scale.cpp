#include "host/sdl/scale.h"
#include <algorithm>

std::vector<Tap> AxisTaps(int screen, int factor, int size) {
  const int64_t sharp = static_cast<int64_t>(screen) * factor, twice = 2 * static_cast<int64_t>(size);
  std::vector<Tap> taps(static_cast<size_t>(size));
  for (int o = 0; o < size; o++) {
    // The sample lies at (2 o + 1) sharp / (2 size) - 1/2 pixels of the
    // image at the whole factor.
    const int64_t u = std::max<int64_t>(0, (2 * o + 1) * sharp - size);
    const int64_t at = std::min(u / twice, sharp - 1), next = std::min(at + 1, sharp - 1);
    const int a = static_cast<int>(at / factor), b = static_cast<int>(next / factor);
    const int weight = a == b ? 0 : static_cast<int>((u % twice * 256 + size) / twice);
    // A weight that rounds to nothing or to all takes one pixel alone.
    taps[static_cast<size_t>(o)] = weight == 0 ? Tap{a, a, 0} : weight == 256 ? Tap{b, b, 0} : Tap{a, b, weight};
  }
  return taps;
}

uint32_t Blend(uint32_t a, uint32_t b, int weight) {
  const uint32_t w = static_cast<uint32_t>(weight), v = 256 - w;
  const uint32_t lowPair = (((a & 0x00FF00FF) * v + (b & 0x00FF00FF) * w) >> 8) & 0x00FF00FF;
  const uint32_t highPair = (((a >> 8) & 0x00FF00FF) * v + ((b >> 8) & 0x00FF00FF) * w) & 0xFF00FF00;
  return lowPair | highPair;
}

void MakeColumns(const std::vector<Tap>& taps, const uint32_t colours[16], ScaledColumns& columns) {
  std::vector<int> weights{0};
  columns.columns.clear();
  const int factor = taps.empty() ? 1 : std::max(1, static_cast<int>(taps.size()) / (taps.back().a + 1));
  bool blocks = !taps.empty();
  for (size_t o = 0; o < taps.size(); o++) {
    const Tap& t = taps[o];
    auto at = std::find(weights.begin(), weights.end(), t.weight);
    if (at == weights.end()) at = weights.insert(weights.end(), t.weight);
    columns.columns.push_back({t.a, t.b, static_cast<int>(at - weights.begin()) * 256});
    blocks = blocks && t.weight == 0 && t.a == static_cast<int>(o) / factor;
  }
  columns.wholeFactor = blocks && taps.size() % static_cast<size_t>(factor) == 0 ? factor : 0;
  std::copy(colours, colours + 16, columns.colours);
  columns.blends.resize(weights.size() * 256);
  for (size_t slot = 0; slot < weights.size(); slot++)
    for (int a = 0; a < 16; a++)
      for (int b = 0; b < 16; b++) columns.blends[slot * 256 + a * 16 + b] = Blend(colours[a], colours[b], weights[slot]);
}

void ScaleRow(const ScaledColumns& columns, const uint8_t* in, uint32_t* out) {
  if (const int factor = columns.wholeFactor) {
    // Blocks only, as at every whole factor: each pixel's colour factor times.
    for (size_t x = 0, n = columns.columns.size() / factor; x < n; x++, out += factor) {
      const uint32_t colour = columns.colours[in[x] & 15];
      for (int k = 0; k < factor; k++) out[k] = colour;
    }
    return;
  }
  const uint32_t* blends = columns.blends.data();
  for (const ScaledColumn& c : columns.columns) *out++ = blends[c.blends + (in[c.a] & 15) * 16 + (in[c.b] & 15)];
}

void BlendRows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int pixels) {
  // Byte by byte, which the compiler turns into wide multiplies.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(a);
  const uint8_t* q = reinterpret_cast<const uint8_t*>(b);
  uint8_t* r = reinterpret_cast<uint8_t*>(out);
  const uint16_t w = static_cast<uint16_t>(weight), v = static_cast<uint16_t>(256 - weight);
  for (int i = 0, n = pixels * 4; i < n; i++) r[i] = static_cast<uint8_t>((p[i] * v + q[i] * w) >> 8);
}
