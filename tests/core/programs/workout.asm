; A workout of the instruction groups together. Results are left at 0x9000 on.
; Ends at HALT with interrupts disabled.

res_sum     equ 0x9000      ; word: 1 + 2 + ... + 200
res_mul     equ 0x9002      ; word: 123 * 45 by shift and add
res_find    equ 0x9004      ; word: index of 'Z' in the copied message
res_bcd     equ 0x9006      ; two bytes: BCD 1234 + 5678, low byte first
res_chk     equ 0x9008      ; byte: rotate-and-xor checksum of the sorted table
res_bits    equ 0x9009      ; byte: bit operations through (IX+d)
res_carry   equ 0x900A      ; byte: carry out of RL (IX+d), 0 or 1
res_neg     equ 0x900B      ; byte: NEG of 0x05
res_rld     equ 0x900C      ; byte: memory after RLD
res_rld_a   equ 0x900D      ; byte: A after RLD
res_wide    equ 0x900E      ; word: 0x7FFF + 0x0001 + carry through ADC HL
res_exx     equ 0x9010      ; word: HL' seen through EXX
res_call    equ 0x9012      ; word: value returned by a subroutine in HL
res_stack   equ 0x9014      ; word: SP at the end (must be back at 0xF000)
res_count   equ 0x9016      ; byte: number of set bits in 0xB5, counted with BIT
copy        equ 0xA000

        org 0
        di
        ld sp, 0xF000

; Sum 1..200 with DJNZ and 16-bit addition.
        ld hl, 0
        ld d, 0
        ld b, 200
sum:    ld e, b
        add hl, de
        djnz sum
        ld (res_sum), hl

; 123 * 45: shift the multiplier right, add the doubled multiplicand.
        ld de, 123
        ld a, 45
        ld hl, 0
        ld b, 8
mul:    srl a
        jr nc, mul_skip
        add hl, de
mul_skip:
        ex de, hl
        add hl, hl
        ex de, hl
        djnz mul
        ld (res_mul), hl

; Bubble sort of the table through IX.
sort:   ld c, 0
        ld ix, table
        ld b, table_len - 1
pass:   ld a, (ix+0)
        cp (ix+1)
        jr c, in_order
        jr z, in_order
        ld e, (ix+1)
        ld (ix+1), a
        ld (ix+0), e
        ld c, 1
in_order:
        inc ix
        djnz pass
        ld a, c
        or a
        jr nz, sort

; Copy the message with LDIR and find 'Z' in the copy with CPIR.
        ld hl, message
        ld de, copy
        ld bc, message_len
        ldir
        ld hl, copy
        ld bc, message_len
        ld a, 'Z'
        cpir
        ld de, copy + 1
        or a
        sbc hl, de
        ld (res_find), hl

; BCD addition with DAA: 1234 + 5678.
        ld a, 0x34
        add a, 0x78
        daa
        ld (res_bcd), a
        ld a, 0x12
        adc a, 0x56
        daa
        ld (res_bcd + 1), a

; Checksum of the sorted table through IY: rotate left, xor the next byte.
        ld iy, table
        ld b, table_len
        xor a
checksum:
        rlca
        xor (iy+0)
        inc iy
        djnz checksum
        ld (res_chk), a

; Bit operations on memory through IX.
        ld ix, res_bits
        ld (ix+0), 0
        set 0, (ix+0)
        set 2, (ix+0)
        set 7, (ix+0)
        res 0, (ix+0)
        rl (ix+0)
        ld a, 0
        rla
        ld (res_carry), a

; NEG, RLD, 16-bit ADC.
        ld a, 5
        neg
        ld (res_neg), a
        ld hl, res_rld
        ld (hl), 0x34
        ld a, 0x12
        rld
        ld (res_rld_a), a
        ld hl, 0x7FFF
        ld bc, 0x0001
        scf
        adc hl, bc
        ld (res_wide), hl

; Alternate registers, a subroutine call with PUSH and POP.
        ld hl, 0x1111
        exx
        ld hl, 0x2222
        exx
        exx
        ld (res_exx), hl
        exx
        ld hl, 0x0100
        call triple
        ld (res_call), hl
        ld (res_stack), sp

; Count the set bits of 0xB5 with BIT on each position.
        ld c, 0xB5
        ld b, 0
        bit 0, c
        call nz, count
        bit 1, c
        call nz, count
        bit 2, c
        call nz, count
        bit 3, c
        call nz, count
        bit 4, c
        call nz, count
        bit 5, c
        call nz, count
        bit 6, c
        call nz, count
        bit 7, c
        call nz, count
        ld a, b
        ld (res_count), a
        halt

count:  inc b
        ret

; HL := 3 * HL, keeping DE.
triple: push de
        ld d, h
        ld e, l
        add hl, de
        add hl, de
        pop de
        ret

table:  db 0x5A, 0x03, 0xF0, 0x3C, 0x81, 0x00, 0x7E, 0x42, 0x99, 0x18
table_len equ $ - table
message:
        db "HELLO, Z80 WORLD"
message_len equ $ - message
