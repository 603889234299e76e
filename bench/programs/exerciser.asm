; The exerciser workload: in the manner of an instruction exerciser, it runs a
; broad set of instructions, most of them on memory operands ((HL), (IX+d),
; (IY+d), the stack, block moves and compares), over operands and counters kept
; in memory, and folds every result and its flags into a CRC-32 kept in memory,
; computed through a 1 KiB lookup table that the program builds first. It ends
; with the CRC (complemented, as CRC-32 is) at crc and in DE:HL, then HALT with
; interrupts disabled.
;
; Each fold of the flags keeps only the flag bits that the instruction just run
; defines and that the Zilog manual documents (never bits 5 and 3, nor H after
; 16-bit ADC/SBC, P/V after BIT, C after CPIR), so any correct Z80 emulator
; ends with the same CRC. F reaches memory only on the stack page (0xF000 and
; above) and R is never read.
;
; The harness itself (the CRC, the operand generator, the counters) works
; through HL and DE as an exerciser's does; the tests reach the same variables
; through (HL), (IX+d) and (IY+d). IY points at the variables throughout.

PASSES          equ 40
ENTRIES         equ 16              ; operand sets per pass
RING_SIZE       equ 64
MOVED_MAX       equ 32              ; block moves copy 1 to 32 bytes

; Flag masks: S Z H P/V N C as each instruction group defines them.
ALL_FLAGS       equ 0xD7            ; 8-bit arithmetic, logic, shifts, DAA, NEG
NO_CARRY        equ 0xD6            ; INC, DEC, RLD, RRD, CPI, CPIR
WORD_CARRY      equ 0xC7            ; ADC HL / SBC HL: not H
ADD_WORD        equ 0x13            ; ADD HL, the accumulator rotates, SCF, CCF
BIT_FLAGS       equ 0xD2            ; BIT: S Z H N
BLOCK_MOVE      equ 0x16            ; LDI, LDIR, LDD, LDDR: H P/V N
COMPLEMENT      equ 0x12            ; CPL: H N

                org 0x0000
                di
                jp start

                org 0x0100
start:          ld sp,0x0000
                ld iy,vars
                ld bc,0                 ; every register the tests fold starts defined
                ld de,0
                ld ix,0
                call make_table
                ld hl,0xFFFF
                ld (crc),hl
                ld (crc+2),hl
                call fill_ring
                ld hl,vars+PASS
                ld (hl),PASSES
pass:           ld hl,vars+ENTRY
                ld (hl),ENTRIES
entry:          call next_operands
                call test_alu_hl
                call fold_state
                call test_alu_index
                call fold_state
                call test_inc_dec
                call fold_state
                call test_shifts
                call fold_state
                call test_bits
                call fold_state
                call test_words
                call fold_state
                call test_stack
                call fold_state
                call test_accumulator
                call fold_state
                call test_blocks
                call fold_state
                ld hl,vars+ENTRY
                dec (hl)
                jp nz,entry
                ld hl,vars+PASS
                dec (hl)
                jp nz,pass
                ld hl,crc
                ld b,4
finish:         ld a,(hl)
                cpl
                ld (hl),a
                inc hl
                djnz finish
                ld hl,(crc)
                ld de,(crc+2)
                ld bc,0
                ld ix,0
                exx
                ld bc,0
                ld de,0
                ld hl,0
                exx
                xor a
                ex af,af'
                xor a
                halt

; --- The CRC. ---

; The reflected CRC-32 table (polynomial 0xEDB88320), one page per byte of the
; entries: byte k of entry n is at crc_table + 256 k + n. The entry is worked
; out in memory, four bytes shifted right together through (IY+d).
make_table:     ld hl,crc_table
table_entry:    ld (iy+WORK0),l
                xor a
                ld (iy+WORK1),a
                ld (iy+WORK2),a
                ld (iy+WORK3),a
                ld b,8
table_bit:      srl (iy+WORK3)
                rr (iy+WORK2)
                rr (iy+WORK1)
                rr (iy+WORK0)
                jr nc,table_kept
                ld a,(iy+WORK3)
                xor 0xED
                ld (iy+WORK3),a
                ld a,(iy+WORK2)
                xor 0xB8
                ld (iy+WORK2),a
                ld a,(iy+WORK1)
                xor 0x83
                ld (iy+WORK1),a
                ld a,(iy+WORK0)
                xor 0x20
                ld (iy+WORK0),a
table_kept:     djnz table_bit
                ld a,(iy+WORK0)
                ld (hl),a
                inc h
                ld a,(iy+WORK1)
                ld (hl),a
                inc h
                ld a,(iy+WORK2)
                ld (hl),a
                inc h
                ld a,(iy+WORK3)
                ld (hl),a
                ld h,high crc_table
                inc l
                jr nz,table_entry
                ret

; Folds A into the CRC: crc = table[(crc xor A) and 0xFF] xor (crc >> 8).
; Keeps every register but A and F.
crc_byte:       push hl
                push de
                ld hl,crc
                xor (hl)
                ld e,a
                ld d,high crc_table
                ld a,(de)
                inc hl
                xor (hl)
                dec hl
                ld (hl),a
                inc hl
                inc hl
                inc d
                ld a,(de)
                xor (hl)
                dec hl
                ld (hl),a
                inc hl
                inc hl
                inc d
                ld a,(de)
                xor (hl)
                dec hl
                ld (hl),a
                inc hl
                inc d
                ld a,(de)
                ld (hl),a
                pop de
                pop hl
                ret

; Folds A, then F AND the mask at mask. Keeps every register but F.
fold_af:        push hl
                push af
                call crc_byte
                pop hl
                ld a,(mask)
                and l
                call crc_byte
                ld a,h
                pop hl
                ret

; Folds the registers each test leaves behind, as an exerciser folds the
; machine state after every instruction: BC, DE, HL and IX through memory.
fold_state:     ld (state),bc
                ld (state+2),de
                ld (state+4),hl
                ld (state+6),ix
                ld hl,state
                ld b,8
                jp fold_block

; Folds the byte at HL and the flags.
fold_hl_byte:   ld a,(hl)
                jp fold_af

; Folds HL, low byte first.
fold_hl:        ld a,l
                call crc_byte
                ld a,h
                jp crc_byte

; Folds B bytes from HL on; HL ends past them.
fold_block:     ld a,(hl)
                call crc_byte
                inc hl
                djnz fold_block
                ret

; --- Operands. ---

; The next output of a 16-bit xorshift whose state is kept in memory, in A.
random_byte:    push hl
                ld hl,(seed)
                include "xorshift.inc"
                ld (seed),hl
                pop hl
                ret

fill_ring:      ld hl,ring
                ld b,RING_SIZE
ring_next:      call random_byte
                ld (hl),a
                inc hl
                djnz ring_next
                ret

; A fresh operand set, and one more byte of the ring replaced.
next_operands:  ld hl,vars+OPA
                ld b,OPERANDS
operand_next:   call random_byte
                ld (hl),a
                inc hl
                djnz operand_next
                ld hl,vars+RING_AT
                ld a,(hl)
                inc a
                and RING_SIZE-1
                ld (hl),a
                ld hl,ring
                ld e,a
                ld d,0
                add hl,de
                call random_byte
                ld (hl),a
                ret

; A = OPA and the carry = bit 0 of OPC.
load_a_carry:   ld a,(vars+OPC)
                rrca
                ld a,(vars+OPA)
                ret

; CELL = OPA, HL = its address, the carry = bit 0 of OPC.
load_cell:      ld hl,vars+OPA
                ld a,(hl)
                ld hl,vars+CELL
                ld (hl),a
                ld a,(vars+OPC)
                rrca
                ret

; Sets the flag mask to A.
set_mask:       ld (mask),a
                ret

; --- The tests. ---

; The eight accumulator operations on (HL).
test_alu_hl:    ld a,ALL_FLAGS
                call set_mask
                ld hl,vars+OPB
                call load_a_carry
                add a,(hl)
                call fold_af
                call load_a_carry
                adc a,(hl)
                call fold_af
                call load_a_carry
                sub (hl)
                call fold_af
                call load_a_carry
                sbc a,(hl)
                call fold_af
                call load_a_carry
                and (hl)
                call fold_af
                call load_a_carry
                xor (hl)
                call fold_af
                call load_a_carry
                or (hl)
                call fold_af
                call load_a_carry
                cp (hl)
                jp fold_af

; The same on (IX+d), with a negative displacement, and on (IY+d).
test_alu_index: ld a,ALL_FLAGS
                call set_mask
                ld ix,vars+OPB+0x40
                call load_a_carry
                add a,(ix-0x40)
                call fold_af
                call load_a_carry
                adc a,(iy+OPB)
                call fold_af
                call load_a_carry
                sub (iy+OPB)
                call fold_af
                call load_a_carry
                sbc a,(ix-0x40)
                call fold_af
                call load_a_carry
                and (iy+OPB)
                call fold_af
                call load_a_carry
                xor (ix-0x40)
                call fold_af
                call load_a_carry
                or (ix-0x40)
                call fold_af
                call load_a_carry
                cp (iy+OPB)
                jp fold_af

; INC and DEC of memory through the three addressings, and of registers.
test_inc_dec:   ld a,NO_CARRY
                call set_mask
                call load_cell
                inc (hl)
                call fold_hl_byte
                ld ix,vars+CELL-0x10
                dec (ix+0x10)
                call fold_hl_byte
                dec (iy+CELL)
                call fold_hl_byte
                inc (ix+0x10)
                inc (ix+0x10)
                call fold_hl_byte
                ld b,(iy+OPB)
                inc b
                ld a,b
                call fold_af
                ld e,(ix+0x10)
                dec e
                ld a,e
                call fold_af
                ld l,(iy+OPW0)
                ld h,(iy+OPW1)
                inc hl
                call fold_hl
                ld c,(iy+OPV0)
                ld b,(iy+OPV1)
                dec bc
                ld a,c
                call crc_byte
                ld a,b
                jp crc_byte

; The eight rotates and shifts on (HL), (IX+d) and (IY+d), each with the
; carry taken from the operands.
test_shifts:    ld a,ALL_FLAGS
                call set_mask
                ld ix,vars+CELL+0x20
                call load_cell
                rlc (hl)
                call fold_hl_byte
                call load_cell
                rrc (ix-0x20)
                call fold_hl_byte
                call load_cell
                rl (iy+CELL)
                call fold_hl_byte
                call load_cell
                rr (hl)
                call fold_hl_byte
                call load_cell
                sla (ix-0x20)
                call fold_hl_byte
                call load_cell
                sra (iy+CELL)
                call fold_hl_byte
                call load_cell
                db 0xCB, 0x36           ; SLL (HL): shifts a 1 in
                call fold_hl_byte
                call load_cell
                srl (ix-0x20)
                call fold_hl_byte
                call load_cell
                rl (ix-0x20)
                rr (hl)
                rlc (iy+CELL)
                call fold_hl_byte
                ld a,NO_CARRY
                call set_mask
                ld a,(iy+OPB)
                ld (hl),a
                ld a,(iy+OPA)
                rld
                call fold_af
                call fold_hl_byte
                ld a,(iy+OPW0)
                rrd
                call fold_af
                jp fold_hl_byte

; BIT on (HL), (IX+d) and (IY+d), then SET and RES on them.
test_bits:      ld a,BIT_FLAGS
                call set_mask
                ld a,(iy+OPB)
                ld (iy+CELL),a
                ld hl,vars+CELL
                ld ix,vars+CELL-0x7F
                bit 0,(hl)
                call fold_af
                bit 3,(ix+0x7F)
                call fold_af
                bit 5,(iy+CELL)
                call fold_af
                bit 7,(hl)
                call fold_af
                bit 6,(ix+0x7F)
                call fold_af
                set 1,(hl)
                res 7,(ix+0x7F)
                set 4,(iy+CELL)
                res 2,(hl)
                ld a,(hl)
                call crc_byte
                ld a,(iy+OPA)
                ld (hl),a
                res 0,(iy+CELL)
                set 6,(ix+0x7F)
                res 5,(hl)
                set 3,(iy+CELL)
                ld a,(hl)
                jp crc_byte

; 16-bit arithmetic, and words through memory.
test_words:     ld a,WORD_CARRY
                call set_mask
                ld l,(iy+OPW0)
                ld h,(iy+OPW1)
                ld e,(iy+OPV0)
                ld d,(iy+OPV1)
                call load_a_carry
                adc hl,de
                call fold_af
                call fold_hl
                call load_a_carry
                sbc hl,de
                call fold_af
                call fold_hl
                ld a,ADD_WORD
                call set_mask
                add hl,de
                call fold_af
                call fold_hl
                add hl,hl
                call fold_af
                call fold_hl
                ld (word),hl
                ld bc,(word)
                ld ix,(word)
                add ix,bc
                ld (word),ix
                ld hl,(word)
                call fold_hl
                ld a,WORD_CARRY
                call set_mask
                ld hl,0
                sbc hl,bc
                call fold_af
                jp fold_hl

; PUSH and POP, EX (SP),HL and EX (SP),IX, CALL and RET through memory.
test_stack:     ld c,(iy+OPW0)
                ld b,(iy+OPW1)
                ld e,(iy+OPV0)
                ld d,(iy+OPV1)
                push bc
                push de
                pop hl
                ex (sp),hl
                call fold_hl
                pop ix
                push ix
                push hl
                call swap_on_stack
                pop hl
                pop de
                call fold_hl
                ex de,hl
                call fold_hl
                ld ix,0
                add ix,sp
                ld a,(iy+OPA)
                push af
                ld a,(ix-1)             ; the A just pushed, below the old SP
                pop hl
                ld l,a
                jp fold_hl

; Swaps the two words under the return address, through IX.
swap_on_stack:  ld ix,2
                add ix,sp
                ld l,(ix+0)
                ld h,(ix+1)
                ld e,(ix+2)
                ld d,(ix+3)
                ld (ix+0),e
                ld (ix+1),d
                ld (ix+2),l
                ld (ix+3),h
                ex (sp),ix
                ex (sp),ix
                ret

; The accumulator group: DAA after addition and subtraction, NEG, CPL, the
; accumulator rotates, SCF and CCF.
test_accumulator:
                ld a,ALL_FLAGS
                call set_mask
                call load_a_carry
                add a,(iy+OPB)
                daa
                call fold_af
                call load_a_carry
                sub (iy+OPB)
                daa
                call fold_af
                ld a,(iy+OPA)
                neg
                call fold_af
                ld a,COMPLEMENT
                call set_mask
                cpl
                call fold_af
                ld a,ADD_WORD
                call set_mask
                call load_a_carry
                rla
                call fold_af
                rrca
                call fold_af
                rra
                call fold_af
                rlca
                call fold_af
                scf
                call fold_af
                ccf
                call fold_af
                ccf
                call fold_af
                ret

; LDIR a run of the ring into the target, LDDR part of it back, CPIR and CPI
; over the ring for the operand byte, and the target folded.
test_blocks:    ld a,BLOCK_MOVE
                call set_mask
                ld a,(iy+OPA)
                and MOVED_MAX-1
                inc a
                ld (iy+MOVED),a
                ld c,a
                ld b,0
                ld a,(iy+RING_AT)
                ld hl,ring
                ld e,a
                ld d,0
                add hl,de
                ld de,target
                ldir
                call fold_af
                call fold_hl
                ex de,hl
                call fold_hl
                dec hl
                ld d,h
                ld e,l
                inc de
                ld c,(iy+MOVED)
                srl c
                inc c
                ld b,0
                lddr
                call fold_af
                call fold_hl
                ld hl,ring
                ld de,target+MOVED_MAX
                ldi
                ldi
                call fold_af
                ld a,NO_CARRY
                call set_mask
                ld hl,ring
                ld bc,RING_SIZE
                ld a,(iy+OPB)
                cpir
                call fold_af
                call fold_hl
                ld a,c
                call crc_byte
                ld hl,ring+RING_SIZE-1
                ld a,(iy+OPA)
                cpd
                call fold_af
                cpi
                call fold_af
                ld hl,target
                ld b,MOVED_MAX+2
                call fold_block
                ld a,(iy+OPC)
                out (0xfe),a
                in a,(0xfe)
                jp crc_byte

; --- Data. ---

                org 0x8000
crc_table:      ds 1024

; Offsets into the variables, reached through IY.
; 0-3 the CRC, 4-5 the xorshift state, 16 the flag mask (crc, seed, mask).
PASS            equ 6
ENTRY           equ 7
OPA             equ 8
OPB             equ 9
OPC             equ 10
OPW0            equ 11
OPW1            equ 12
OPV0            equ 13
OPV1            equ 14
OPERANDS        equ 7               ; OPA to OPV1
CELL            equ 15
WORK0           equ 17
WORK1           equ 18
WORK2           equ 19
WORK3           equ 20
RING_AT         equ 21
MOVED           equ 22

vars:
crc:            db 0, 0, 0, 0
seed:           dw 0xACE1
                ds 10
mask:           db 0
                ds 6
word:           dw 0
state:          ds 8
ring:           ds RING_SIZE
target:         ds MOVED_MAX+2
