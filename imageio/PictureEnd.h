#pragma once

class QIODevice;

// Whether a picture file is cut short: well formed as far as it goes, but ending before the end
// its format marks. A decoder can fill in what such a file lacks and still report success; these
// find the cut from the file's structure instead of from the decoder's messages. A file that is
// malformed before it ends is not cut short (it is damaged). Both read from the device's start and
// leave its position anywhere.
namespace PictureEnd {

// JPEG: the end-of-image marker. Marker segments are skipped by their lengths, so a thumbnail's
// marker inside the metadata does not count; entropy-coded data is scanned for the next marker.
bool JpegIsCutShort(QIODevice& device);

// PNG: a complete IEND chunk, found by walking the chunks by their lengths.
bool PngIsCutShort(QIODevice& device);

// PNG: a chunk other than image data that claims more bytes than the file has left. Readers hold
// such a chunk whole, so its length alone would make them allocate what the file never had.
bool PngChunkPastEnd(QIODevice& device);

}  // namespace PictureEnd
