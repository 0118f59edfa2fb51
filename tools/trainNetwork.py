#!/usr/bin/python3
"""Trains Quon's network from the training records that quon-tool datagen writes.

    /usr/bin/python3 tools/trainNetwork.py DATA_DIR OUT.nnue [--epochs N] [--threads N] ...

Reads every *.bin of DATA_DIR (32-byte records, see src/eval/trainingRecord.h), fits the scale
of the score's sigmoid to the results, trains on a blend of sigmoid(score / scale) and the
result with a held-out share, prints the losses per epoch, and writes beside OUT (stem = OUT
without its extension): the quantised network OUT in the engine's format (src/eval/network.h),
<stem>Loss.png (the loss curves) and <stem>Positions.txt (FEN and the engine's expected
evaluation of held-out positions, which a C++ test compares with the engine exactly).
Needs Debian's python3-torch, python3-numpy and python3-matplotlib.
"""
import argparse
import glob
import os
import struct
import sys
import time

import numpy as np

RECORD_BYTES = 32
INPUTS = 768
PADDING = INPUTS
MAGIC = 0x54454E51
VERSION = 1
ACTIVATION_MAX = 255
OUTPUT_QUANT = 64
OUTPUT_SCALE = 400
MAX_SCORE = 4000
# Kind index (pawn, knight, bishop, rook, queen, king) by the piece code's type bits; -1: none.
KIND_OF_TYPE = np.array([-1, 1, 0, 5, -1, 2, 3, 4], dtype=np.int64)
VALID_CODES = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15}
FEN_LETTERS = {1: 'N', 2: 'P', 3: 'K', 5: 'B', 6: 'R', 7: 'Q',
               9: 'n', 10: 'p', 11: 'k', 13: 'b', 14: 'r', 15: 'q'}


def fail(text):
    print('Error: ' + text)
    sys.exit(1)


def readRecords(directory):
    paths = sorted(glob.glob(os.path.join(directory, '*.bin')))
    if not paths:
        fail('no training records (*.bin) in %s' % directory)
    parts = []
    for path in paths:
        raw = np.fromfile(path, dtype=np.uint8)
        if raw.size % RECORD_BYTES != 0:
            fail('%s ends in a partial record (%d bytes)' % (path, raw.size))
        parts.append(raw.reshape(-1, RECORD_BYTES))
    records = np.concatenate(parts)
    if len(records) == 0:
        fail('no training records in %s' % directory)
    return records


def decodeBoards(records):
    """(N, 64) piece codes, side to move, White's score and result (0, 0.5, 1 for White)."""
    bits = np.unpackbits(records[:, 0:8], axis=1, bitorder='little').astype(bool)
    nibbles = np.empty((len(records), 32), dtype=np.uint8)
    nibbles[:, 0::2] = records[:, 8:24] & 15
    nibbles[:, 1::2] = records[:, 8:24] >> 4
    order = np.cumsum(bits, axis=1, dtype=np.int16) - 1
    codes = np.take_along_axis(nibbles, np.clip(order, 0, 31), axis=1)
    codes = np.where(bits, codes, 0)
    score = records[:, 24:26].copy().view(np.int16).ravel().astype(np.float32)
    return codes, records[:, 27].astype(np.int64), score, records[:, 26].astype(np.float32) / 2


def checkRecords(records, chunk=1 << 20):
    """Fails on the first record that does not decode; a chunk at a time, since the decoded
    boards take many times the records' memory."""
    valid = np.zeros(16, dtype=bool)
    valid[list(VALID_CODES)] = True
    for first in range(0, len(records), chunk):
        part = records[first:first + chunk]
        men = np.unpackbits(part[:, 0:8], axis=1).sum(axis=1)
        bad = np.nonzero((men > 32) | (part[:, 26] > 2) | (part[:, 27] > 1))[0]
        if len(bad) == 0:
            codes = decodeBoards(part)[0]
            counted = (valid[codes] | (codes == 0)).all(axis=1) & ((codes != 0).sum(axis=1) == men)
            bad = np.nonzero(~counted)[0]
        if len(bad) > 0:
            fail('record %d does not decode' % (first + bad[0]))


def features(codes):
    """Active inputs (N, 32) from White's and from Black's view, padded with PADDING."""
    n = len(codes)
    squares = np.broadcast_to(np.arange(64), (n, 64))
    occupied = codes != 0
    kind = KIND_OF_TYPE[codes & 7]
    colour = codes >> 3
    views = []
    for view in (0, 1):
        relative = (colour != view).astype(np.int64)
        sq = squares if view == 0 else squares ^ 56
        index = np.where(occupied, (relative * 6 + kind) * 64 + sq, PADDING)
        # The active inputs first: a stable sort of the padding to the end.
        index = np.sort(index, axis=1)[:, :32]
        views.append(index)
    return views[0], views[1]


def fitScale(score, result):
    """The scale whose sigmoid(score / scale) predicts the results best."""
    best = None
    for scale in np.arange(50.0, 1500.0, 10.0):
        p = 1 / (1 + np.exp(-score / scale))
        error = np.mean((p - result) ** 2)
        if best is None or error < best[0]:
            best = (error, scale)
    return best[1]


def buildModel(torch, hidden):
    nn = torch.nn

    class Network(nn.Module):
        def __init__(self):
            super().__init__()
            self.features = nn.EmbeddingBag(INPUTS + 1, hidden, mode='sum', padding_idx=PADDING)
            self.bias = nn.Parameter(torch.zeros(hidden))
            self.output = nn.Linear(2 * hidden, 1)
            with torch.no_grad():
                self.features.weight.normal_(0, 0.05)
                self.features.weight[PADDING].zero_()
                self.bias.fill_(0.1)
                self.output.weight.normal_(0, 0.02)
                self.output.bias.zero_()

        def forward(self, own, other):
            x = torch.cat([(self.features(own) + self.bias).clamp(0, 1),
                           (self.features(other) + self.bias).clamp(0, 1)], dim=1)
            return self.output(x).squeeze(1)

    return Network()


def batchTensors(torch, records, rows):
    codes, side, score, result = decodeBoards(records[rows])
    white, black = features(codes)
    # The side to move's view first: the model needs no choice per position.
    whiteToMove = (side == 0)[:, None]
    own = np.where(whiteToMove, white, black)
    other = np.where(whiteToMove, black, white)
    stmScore = np.where(side == 0, score, -score)
    stmResult = np.where(side == 0, result, 1 - result)
    return (torch.from_numpy(own), torch.from_numpy(other), torch.from_numpy(stmScore),
            torch.from_numpy(stmResult))


def lossOf(torch, model, batch, scale, blend):
    own, other, score, result = batch
    out = model(own, other)
    predicted = torch.sigmoid(out * OUTPUT_SCALE / scale)
    target = blend * torch.sigmoid(score / scale) + (1 - blend) * result
    return torch.mean((predicted - target) ** 2)


def quantise(model):
    ft = model.features.weight.detach().numpy()[:INPUTS]
    featureWeights = np.clip(np.round(ft * ACTIVATION_MAX), -32767, 32767).astype(np.int16)
    hiddenBias = np.clip(np.round(model.bias.detach().numpy() * ACTIVATION_MAX),
                         -32767, 32767).astype(np.int16)
    ow = model.output.weight.detach().numpy().ravel()
    outputWeights = np.clip(np.round(ow * OUTPUT_QUANT), -8000, 8000).astype(np.int16)
    outputBias = int(np.round(model.output.bias.item() * ACTIVATION_MAX * OUTPUT_QUANT))
    return featureWeights, hiddenBias, outputWeights, outputBias


def fnv1a(payload):
    data = np.frombuffer(payload, dtype=np.uint8)
    h = 2166136261
    # A plain loop over the payload (a few hundred KB) takes about a second.
    for byte in data.tolist():
        h = ((h ^ byte) * 16777619) & 0xFFFFFFFF
    return h


def writeNetwork(path, hidden, quantised):
    featureWeights, hiddenBias, outputWeights, outputBias = quantised
    payload = (featureWeights.astype('<i2').tobytes() + hiddenBias.astype('<i2').tobytes() +
               outputWeights.astype('<i2').tobytes() + struct.pack('<i', outputBias))
    checksum = fnv1a(payload)
    header = struct.pack('<8I', MAGIC, VERSION, INPUTS, hidden, 1, OUTPUT_SCALE, checksum,
                         len(payload))
    temporary = path + '.tmp'
    with open(temporary, 'wb') as out:
        out.write(header + payload)
    os.replace(temporary, path)
    return checksum


def quantisedEvaluation(quantised, codes, side):
    """The engine's integer evaluation (network.cpp) for the side to move, exactly."""
    featureWeights, hiddenBias, outputWeights, outputBias = quantised
    white, black = features(codes)
    fw = np.vstack([featureWeights.astype(np.int64), np.zeros((1, featureWeights.shape[1]),
                                                              dtype=np.int64)])
    accWhite = fw[white].sum(axis=1) + hiddenBias
    accBlack = fw[black].sum(axis=1) + hiddenBias
    hidden = featureWeights.shape[1]
    own = np.where(side[:, None] == 0, accWhite, accBlack).clip(0, ACTIVATION_MAX)
    other = np.where(side[:, None] == 0, accBlack, accWhite).clip(0, ACTIVATION_MAX)
    ow = outputWeights.astype(np.int64)
    total = own @ ow[:hidden] + other @ ow[hidden:] + outputBias
    product = total * OUTPUT_SCALE
    divisor = ACTIVATION_MAX * OUTPUT_QUANT
    value = np.sign(product) * (np.abs(product) // divisor)
    return np.clip(value, -MAX_SCORE, MAX_SCORE)


def fenOf(codes, side):
    ranks = []
    for rank in range(7, -1, -1):
        text, empty = '', 0
        for file in range(8):
            code = int(codes[rank * 8 + file])
            if code == 0:
                empty += 1
                continue
            if empty:
                text += str(empty)
                empty = 0
            text += FEN_LETTERS[code]
        if empty:
            text += str(empty)
        ranks.append(text)
    return '/'.join(ranks) + (' w' if side == 0 else ' b') + ' - - 0 1'


def writePositions(path, quantised, records, checksum):
    codes, side, _, _ = decodeBoards(records)
    values = quantisedEvaluation(quantised, codes, side)
    temporary = path + '.tmp'
    with open(temporary, 'w') as out:
        out.write('# network %08x\n' % checksum)
        out.write('# FEN ; the network\'s evaluation for the side to move in centipawns\n')
        for i in range(len(records)):
            out.write('%s ; %d\n' % (fenOf(codes[i], side[i]), values[i]))
    os.replace(temporary, path)


def drawLosses(path, trainLosses, heldLosses):
    import matplotlib
    matplotlib.use('Agg')
    import matplotlib.pyplot as plt
    epochs = range(1, len(trainLosses) + 1)
    plt.figure(figsize=(6, 4))
    plt.plot(epochs, trainLosses, marker='o', label='training')
    plt.plot(epochs, heldLosses, marker='o', label='held out')
    plt.xlabel('epoch')
    plt.ylabel('loss (mean squared error of the win chance)')
    plt.title(os.path.basename(path))
    plt.legend()
    plt.grid(True)
    plt.tight_layout()
    plt.savefig(path, dpi=80)
    plt.close()


def main():
    parser = argparse.ArgumentParser(description='Trains Quon\'s network.')
    parser.add_argument('data', help='directory of *.bin training records')
    parser.add_argument('out', help='network file to write')
    parser.add_argument('--epochs', type=int, default=10)
    parser.add_argument('--threads', type=int, default=4)
    parser.add_argument('--hidden', type=int, default=256)
    parser.add_argument('--batch', type=int, default=16384)
    parser.add_argument('--lr', type=float, default=0.001)
    parser.add_argument('--blend', type=float, default=0.75,
                        help='weight of the score against the result in the target')
    parser.add_argument('--held-out', type=float, default=0.02)
    parser.add_argument('--max-positions', type=int, default=0)
    parser.add_argument('--positions-table', type=int, default=200)
    parser.add_argument('--seed', type=int, default=1)
    args = parser.parse_args()

    import torch
    torch.set_num_threads(args.threads)
    torch.manual_seed(args.seed)
    rng = np.random.default_rng(args.seed)
    started = time.time()
    records = readRecords(args.data)
    checkRecords(records)
    records = records[rng.permutation(len(records))]
    if args.max_positions > 0:
        records = records[:args.max_positions]
    held = max(1, int(len(records) * args.held_out))
    if len(records) <= held:
        fail('too few records to hold some out (%d)' % len(records))
    heldRecords, trainRecords = records[:held], records[held:]
    _, side, score, result = decodeBoards(trainRecords[:1000000])
    scale = fitScale(np.where(side == 0, score, -score), np.where(side == 0, result, 1 - result))
    print('records %d (training %d, held out %d), fitted scale %.0f, read in %.0f s' %
          (len(records), len(trainRecords), held, scale, time.time() - started))
    sys.stdout.flush()

    model = buildModel(torch, args.hidden)
    optimiser = torch.optim.Adam(model.parameters(), lr=args.lr)
    schedule = torch.optim.lr_scheduler.StepLR(optimiser, step_size=max(1, args.epochs // 3),
                                               gamma=0.3)
    heldBatch = batchTensors(torch, heldRecords, np.arange(held))
    trainLosses, heldLosses = [], []
    for epoch in range(1, args.epochs + 1):
        began = time.time()
        order = rng.permutation(len(trainRecords))
        total, steps = 0.0, 0
        model.train()
        for first in range(0, len(order), args.batch):
            batch = batchTensors(torch, trainRecords, order[first:first + args.batch])
            optimiser.zero_grad()
            loss = lossOf(torch, model, batch, scale, args.blend)
            loss.backward()
            optimiser.step()
            with torch.no_grad():
                model.features.weight.clamp_(-1.9, 1.9)
                model.output.weight.clamp_(-60, 60)
            total += loss.item()
            steps += 1
        schedule.step()
        model.eval()
        with torch.no_grad():
            heldLoss = lossOf(torch, model, heldBatch, scale, args.blend).item()
        trainLosses.append(total / steps)
        heldLosses.append(heldLoss)
        print('epoch %d  training loss %.6f  held-out loss %.6f  %.0f s' %
              (epoch, total / steps, heldLoss, time.time() - began))
        sys.stdout.flush()

    quantised = quantise(model)
    checksum = writeNetwork(args.out, args.hidden, quantised)
    stem = os.path.splitext(args.out)[0]
    drawLosses(stem + 'Loss.png', trainLosses, heldLosses)
    writePositions(stem + 'Positions.txt', quantised, heldRecords[:args.positions_table],
                   checksum)
    print('network %s checksum %08x, %d bytes, %.0f s in all' %
          (args.out, checksum, os.path.getsize(args.out), time.time() - started))


if __name__ == '__main__':
    main()
