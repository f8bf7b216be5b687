#include "host/desktop/scale.h"
#include <algorithm>
#include <array>
#include <cstring>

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
  const int screen = taps.empty() ? 0 : taps.back().b + 1;
  const int factor = taps.empty() ? 1 : std::max(1, static_cast<int>(taps.size()) / screen);
  columns.spans.assign(static_cast<size_t>(screen), {0, 0, 0, 0});
  columns.seams.clear();
  columns.size = static_cast<int>(taps.size());
  bool blocks = !taps.empty();
  for (size_t o = 0; o < taps.size(); o++) {
    const Tap& t = taps[o];
    ScaledSpan& span = columns.spans[static_cast<size_t>(t.a)];
    if (t.weight == 0) {
      span.alone++;
    } else {
      auto at = std::find(weights.begin(), weights.end(), t.weight);
      if (at == weights.end()) at = weights.insert(weights.end(), t.weight);
      columns.seams.push_back(static_cast<int>(at - weights.begin()) * 256);
      span.seams++;
    }
    blocks = blocks && t.weight == 0 && t.a == static_cast<int>(o) / factor;
  }
  columns.mostAlone = columns.mostSeams = 0;
  int first = 0, firstSeam = 0;
  for (ScaledSpan& span : columns.spans) {
    span.first = first;
    span.firstSeam = firstSeam;
    first += span.alone + span.seams;
    firstSeam += span.seams;
    columns.mostAlone = std::max<int>(columns.mostAlone, span.alone);
    columns.mostSeams = std::max<int>(columns.mostSeams, span.seams);
  }
  // Room for the most seams read at the last ones, two at least (see
  // ScaleSpans).
  columns.seams.resize(columns.seams.size() + static_cast<size_t>(std::max(2, columns.mostSeams)), 0);
  columns.wholeFactor = blocks && taps.size() % static_cast<size_t>(factor) == 0 ? factor : 0;
  std::copy(colours, colours + 16, columns.colours);
  for (int i = 0; i < 16; i++) columns.doubled[i] = colours[i] * 0x100000001ull;
  columns.blends.resize(weights.size() * 256);
  for (size_t slot = 0; slot < weights.size(); slot++)
    for (int a = 0; a < 16; a++)
      for (int b = 0; b < 16; b++) columns.blends[slot * 256 + a * 16 + b] = Blend(colours[a], colours[b], weights[slot]);
}

namespace {

// Whether the 8 pixels at in have the register.
bool SameRegisters(const uint8_t* in, unsigned pixel) {
  uint64_t eight;
  std::memcpy(&eight, in, 8);
  return ((eight ^ pixel * 0x0101010101010101ull) & 0x0F0F0F0F0F0F0F0Full) == 0;
}

// Four pixels (GCC's and clang's vector types, which become SIMD code on
// any target).
typedef uint32_t Pixels __attribute__((vector_size(16)));

// Four pixels' channels, as bytes and widened to 16 bits for the products.
typedef uint8_t Channels __attribute__((vector_size(16)));
typedef uint16_t WideChannels __attribute__((vector_size(32)));

// n >= 4 columns of one colour, four at a time, the last four perhaps
// overlapping the ones before.
void FillColour(uint32_t* out, uint32_t colour, int n) {
  const Pixels four = {colour, colour, colour, colour};
  for (int k = 0; k + 4 <= n; k += 4) std::memcpy(out + k, &four, sizeof four);
  std::memcpy(out + n - 4, &four, sizeof four);
}

// A row scaled between whole factors, pixel by pixel: its colour, then its
// seam's blends with its neighbour. While the row has room, the most columns
// any pixel has (Alone and Seams, or the columns' counts when 0) are written
// and the next pixel's overwrite the extra ones, which spares the branches of
// a count that changes from pixel to pixel; near the end, just the count.
// Where the next eight pixels have the same register, the columns of all
// eight and their seams are the one colour: filled a block at a time. (Each
// pixel has a column at least, so eight have eight.)
template <int Alone, int Seams>
void ScaleSpans(const ScaledColumns& columns, const uint8_t* in, uint32_t* out) {
  const size_t screen = columns.spans.size();
  uint32_t* const start = out;
  const uint32_t* const end = out + columns.size;
  const ScaledSpan* spans = columns.spans.data();
  const uint32_t* blends = columns.blends.data();
  const int mostAlone = Alone ? Alone : columns.mostAlone, mostSeams = Seams ? Seams : columns.mostSeams;
  const int room = mostAlone + mostSeams;
  for (size_t x = 0; x < screen;) {
    const unsigned pixel = in[x] & 15;
    const uint32_t colour = columns.colours[pixel];
    const ScaledSpan span = spans[x];
    if (x + 9 <= screen && SameRegisters(in + x + 1, pixel)) {
      FillColour(out, colour, spans[x + 8].first - span.first);
      x += 8;
      out = start + spans[x].first;
      continue;
    }
    const unsigned pair = pixel * 16 + (x + 1 < screen ? in[x + 1] & 15 : pixel);
    const int* seam = columns.seams.data() + span.firstSeam;
    if (end - out >= room) {
      for (int k = 0; k < mostAlone; k++) out[k] = colour;
      out += span.alone;
      for (int k = 0; k < mostSeams; k++) out[k] = blends[seam[k] + pair];
    } else {
      for (int k = 0; k < span.alone; k++) *out++ = colour;
      for (int k = 0; k < span.seams; k++) out[k] = blends[seam[k] + pair];
    }
    out += span.seams;
    x++;
  }
}

}  // namespace

void ScaleRow(const ScaledColumns& columns, const uint8_t* in, uint32_t* out) {
  const size_t screen = columns.spans.size();
  if (const int factor = columns.wholeFactor) {
    // Blocks only, as at every whole factor: each pixel's colour factor times.
    if (factor == 2) {
      for (size_t x = 0; x < screen; x++) std::memcpy(out + 2 * x, &columns.doubled[in[x] & 15], 8);
      return;
    }
    for (size_t x = 0; x < screen; x++, out += factor) {
      const uint32_t colour = columns.colours[in[x] & 15];
      for (int k = 0; k < factor; k++) out[k] = colour;
    }
    return;
  }
  // The counts most often met, fixed at compile time.
  const int alone = columns.mostAlone, seams = columns.mostSeams;
  if (seams <= 2 && alone >= 1 && alone <= 4) {
    constexpr auto spans = std::array{ScaleSpans<1, 2>, ScaleSpans<2, 2>, ScaleSpans<3, 2>, ScaleSpans<4, 2>};
    return spans[static_cast<size_t>(alone - 1)](columns, in, out);
  }
  ScaleSpans<0, 0>(columns, in, out);
}

void BlendRows(const uint32_t* a, const uint32_t* b, int weight, uint32_t* out, int pixels) {
  const uint16_t w = static_cast<uint16_t>(weight), v = static_cast<uint16_t>(256 - weight);
  int i = 0;
  for (; i + 4 <= pixels; i += 4) {
    Channels p, q;
    std::memcpy(&p, a + i, sizeof p);
    std::memcpy(&q, b + i, sizeof q);
    const WideChannels sum =
        __builtin_convertvector(p, WideChannels) * v + __builtin_convertvector(q, WideChannels) * w;
    const Channels r = __builtin_convertvector(sum >> 8, Channels);
    std::memcpy(out + i, &r, sizeof r);
  }
  for (; i < pixels; i++) out[i] = Blend(a[i], b[i], weight);
}
