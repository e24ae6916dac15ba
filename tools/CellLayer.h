// An 8-bit cell layer: one byte per cell, the byte being an index into the colour table.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QList>
#include <QRgb>
#include <QtGlobal>

#include <memory>
#include <vector>

// One layer of a pattern, in cells. Rows are padded to four bytes (stride = (width + 3) & ~3) in one
// contiguous top-down buffer, so that rows can be exchanged with bitmap code as they stand; padding
// bytes are always 0. Every access is bounds-checked: reads outside give -1 (or a fallback), writes
// outside do nothing.
//
// A copy is a copy of its own. Only ShareFrom lets two layers hold one buffer (a view's base and
// working copies while they are alike): the first writing access of either (Bits, Row, Set, Fill,
// non-const) gives it a buffer of its own, so that the other keeps its cells. A pointer taken by a
// writing access stays with its layer's buffer only until that layer next shares.
class CCellLayer
{
public:
    // Largest buffer a layer may hold (stride × height).
    static constexpr qint64 kMaxBytes = qint64(1) << 30;

    CCellLayer() = default;
    // A layer of the given size with every cell set to fill; a refused size gives an empty layer.
    CCellLayer(int width, int height, BYTE fill = 0);

    // True for sizes a layer accepts: width and height not negative, stride × height within kMaxBytes.
    static bool IsValidSize(qint64 width, qint64 height);
    // Row size in bytes for a width: (width + 3) & ~3, in 64-bit arithmetic.
    static qint64 StrideFor(qint64 width) { return (width + 3) & ~qint64(3); }

    // Makes the layer width × height with every cell fill. A refused size (or a failed allocation)
    // returns false and leaves the layer unchanged.
    bool Create(int width, int height, BYTE fill = 0);
    // The same without setting the cells: they hold whatever the buffer held before (a freed
    // layer's cells), so the caller must write every byte of every row, padding included, before
    // anything reads them. For code that writes the whole layer anyway.
    bool CreateForOverwrite(int width, int height);
    // Takes cells from outside rows (for instance the rows of a bitmap): rows of stride bytes, the
    // first one at data, available bytes in all; bottomUp when the last row comes first. Every size
    // is checked before use; false leaves the layer unchanged.
    bool Assign(int width, int height, const BYTE* data, qint64 stride, qint64 available, bool bottomUp = false);
    // The cells without row filler, top row first (width × height bytes).
    std::vector<BYTE> PackedCells() const;
    // Back to an empty 0 × 0 layer.
    void Clear();
    // Takes other's sizes and cells by holding its buffer (no bytes are copied) until one of the
    // two is written to.
    void ShareFrom(const CCellLayer& other);
    // True while this layer holds its buffer together with another layer.
    bool IsShared() const { return m_buffer && m_buffer.use_count() > 1; }
    // A number for the layer's present cells: two layers with the same stamp hold the same sizes
    // and cells (a copy or a share keeps its stamp; every writing access drops it, and the next
    // call gives a new one). Never 0. Writes through a pointer taken before the call are not seen,
    // so whoever keeps a stamp must take it after its own writes.
    quint64 Stamp() const;

    CCellLayer(const CCellLayer& other);
    CCellLayer& operator=(const CCellLayer& other);
    CCellLayer(CCellLayer&& other) noexcept;
    CCellLayer& operator=(CCellLayer&& other) noexcept;
    ~CCellLayer() = default;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    qint64 ByteCount() const { return qint64(m_stride) * m_height; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    RECT Bounds() const { return RECT{0, 0, m_width, m_height}; }
    bool Contains(qint64 x, qint64 y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // The cell's index, or -1 outside the layer.
    int Get(qint64 x, qint64 y) const;
    // The cell's index, or outside when the cell is not in the layer.
    BYTE Value(qint64 x, qint64 y, BYTE outside = 0) const;
    // Writes one cell; false (and nothing written) outside the layer.
    bool Set(qint64 x, qint64 y, BYTE value);
    // Sets every cell (padding stays 0).
    void Fill(BYTE value);

    // Row y (Stride() bytes), or nullptr outside the layer.
    BYTE* Row(qint64 y);
    const BYTE* Row(qint64 y) const;
    // The whole buffer, ByteCount() bytes, top row first; nullptr for an empty layer.
    BYTE* Bits()
    {
        Detach();
        return m_data;
    }
    const BYTE* Bits() const { return m_data; }

    // A new layer of rect's size holding the cells of rect; cells of rect outside this layer are 0.
    // A rectangle with a negative or refused size gives an empty layer.
    CCellLayer Copy(const RECT& rect) const;

    // Same size and the same cells (padding is not compared).
    bool operator==(const CCellLayer& other) const;

    // The layer as an 8-bit indexed image for painting, with colours as its colour table (for
    // instance the global colour table). The table is padded with opaque black (or cut) to 256
    // entries, so that every index has a colour. A null image for an empty layer.
    QImage ToImage(const QList<QRgb>& colours) const;
    // The same from a COLORREF table (0x00BBGGRR) of count entries.
    QImage ToImage(const COLORREF* table, int count) const;
    // A COLORREF table as opaque Qt colours.
    static QList<QRgb> ColoursFromTable(const COLORREF* table, int count);

private:
    // A buffer of bytes bytes, all 0 when zero is set (else as it comes); null when memory is
    // short. Large buffers freed earlier are reused, so that the pages are not mapped afresh.
    static std::shared_ptr<BYTE> Allocate(qint64 bytes, bool zero);
    bool Make(int width, int height, bool zero);
    // A buffer shared with another layer becomes this layer's own copy (std::bad_alloc when
    // memory is short, as a copy of the layer would).
    void Detach()
    {
        m_stamp = 0;
        if (m_mayShare)
            DetachSlow();
    }
    void DetachSlow();

    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;
    std::shared_ptr<BYTE> m_buffer; // ByteCount() bytes; null for an empty buffer
    BYTE* m_data = nullptr;         // m_buffer.get()
    // Set by ShareFrom on both layers (so that a writing access checks only a flag), cleared at
    // the next writing access once the buffer is this layer's own.
    mutable bool m_mayShare = false;
    // The stamp of the present cells; 0 until asked for after a writing access.
    mutable quint64 m_stamp = 0;
};
